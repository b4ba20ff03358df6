// Driving the core: every call into the program is followed by showing what
// it drew and arming the one timer its wait asks for (or none). The timer
// is a timeout, or first the frame that shows what was drawn.
//   install(module, {show(), ended()})  show: paint what the call drew;
//                                       ended: the program has just ended (終了)
//   call(f), arm(), tickCount()
//   forTests: {tickCount, timerArmed, held, lastWait, holdAt(minute),
//              release(next), setTickOffset(ms), freezeTick(t),
//              virtualClock(on), wake(), measure(on)}
const IchiDriver = (function () {
  let M = null;
  let hooks = null;
  let timer = null; // { frame, id }, or { soon } for the rest of a millisecond
  let owed = false; // drawn since the last frame
  let tickOffset = 0; // tests move the tick count near its 32-bit wrap
  let frozenTick = null; // or hold it still, to read a pause's exact length
  let virtualNow = null; // or a clock that moves only when a test wakes the program (forTests.wake)
  let holdAt = null, held = false; // tests hold a run at a minute to look at it
  let callTick = 0, lastWait = null; // the last deadline, when it was asked for and armed, and the timeout it got, for tests
  const wakeTimes = [];
  let measuring = false;

  // The clock behind the tick count, finer than its whole milliseconds
  // where the engine's clock is (Chromium's; Firefox and WebKit give whole ones).
  function clock() {
    if (virtualNow !== null) return virtualNow;
    if (frozenTick !== null) return frozenTick;
    return performance.now() + tickOffset;
  }

  function tickCount() {
    return Math.floor(clock()) >>> 0;
  }

  // How long until the tick count reaches `at`: from a clock part-way through
  // a millisecond, that much less than the whole milliseconds to it, or the
  // pause would last that part longer than the tick count says. Unsigned
  // 32-bit difference, read as signed: right across the wrap.
  function untilTick(at) {
    const now = clock(), tick = Math.floor(now);
    return ((at - (tick >>> 0)) | 0) - (now - tick);
  }

  function call(f) {
    if (!M || M._ichi_ended()) return;
    const t0 = measuring ? performance.now() : 0;
    callTick = tickCount();
    f();
    hooks.show();
    owed = true;
    if (measuring) wakeTimes.push(performance.now() - t0);
    if (M._ichi_ended()) {
      disarm();
      hooks.ended();
      return;
    }
    arm();
  }

  // The last fraction of a millisecond, shorter than any timeout: a message
  // to the page itself comes back on the next pass of events, however often
  // it is sent (a zero timeout set from a timeout's callback is stretched to
  // 4 ms after a few).
  const channel = new MessageChannel();
  let soon = null;
  channel.port1.onmessage = () => {
    const f = soon;
    soon = null;
    if (f) f();
  };

  function disarm() {
    if (timer === null) return;
    if (timer.frame) cancelAnimationFrame(timer.id);
    else if (timer.soon) soon = null;
    else clearTimeout(timer.id);
    timer = null;
  }

  function arm() {
    disarm();
    held = false;
    if (M._ichi_wait_kind() !== 1) return; // idle, or waiting for 次: clicks only
    const at = M._ichi_wait_at() >>> 0;
    lastWait = { at, calledAt: callTick, armedAt: tickCount() };
    if (holdAt !== null && M._ichi_minute() === holdAt) {
      held = true;
      return;
    }
    if (virtualNow !== null) return; // the test moves the clock
    const wake = () => {
      timer = null;
      // The engine counts a timeout in whole milliseconds and may end it a
      // little before the tick count gets there: nothing was drawn, so the
      // rest is waited for at once, with no frame between.
      if (untilTick(at) > 0) atDeadline();
      else call(() => M._ichi_wake());
    };
    const atDeadline = () => {
      const delay = Math.max(0, untilTick(at));
      lastWait.delay = delay;
      if (delay > 0 && delay < 1) {
        soon = wake;
        timer = { frame: false, soon: true };
        channel.port2.postMessage(0);
      } else timer = { frame: false, id: setTimeout(wake, delay) };
    };
    // A pass of events is also the browser's chance to paint: the wait ends
    // no sooner than the next frame, which shows what the minute drew (the
    // frame's paint follows its callbacks, before any timeout). A hidden tab
    // paints nothing and has no frames.
    if (owed && !document.hidden) {
      timer = {
        frame: true,
        id: requestAnimationFrame(() => {
          owed = false;
          atDeadline();
        }),
      };
    } else atDeadline();
  }

  return {
    install(module, h) {
      M = module;
      hooks = h;
      // A tab hidden while its wait stands on a frame would get none.
      document.addEventListener('visibilitychange', () => {
        if (document.hidden && timer !== null && timer.frame) arm();
      });
    },
    call,
    arm,
    tickCount,
    // What the tests look at and hold, as window.ichiTest has them.
    forTests: {
      tickCount,
      timerArmed: () => timer !== null,
      held: () => held,
      lastWait: () => lastWait,
      holdAt(m) {
        holdAt = m;
      },
      // Lets a held run go on, to be held again at `next` if given.
      release(next = null) {
        holdAt = next;
        if (M && !M._ichi_ended()) arm();
      },
      setTickOffset(ms) {
        tickOffset = ms;
      },
      // t may fall part-way through a millisecond (the tick count is its whole ms).
      freezeTick(t = null) {
        frozenTick = t;
      },
      // A virtual clock, as the desktop's tests have: it stands still, and
      // wake() moves it to the deadline the program waits for and wakes the
      // program there, so that a run at any speed takes no time.
      virtualClock(on) {
        disarm();
        virtualNow = on ? tickCount() : null;
        if (M && !M._ichi_ended()) arm();
      },
      // Whether the program waited for a time and was woken.
      wake() {
        if (virtualNow === null || !M || M._ichi_ended() || M._ichi_wait_kind() !== 1) return false;
        const at = M._ichi_wait_at() >>> 0;
        if (((at - virtualNow) | 0) > 0) virtualNow = at;
        call(() => M._ichi_wake());
        return true;
      },
      measure(on) {
        measuring = on;
        if (on) wakeTimes.length = 0;
        return wakeTimes.slice();
      },
    },
  };
})();
