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
  let timer = null; // { frame, id }
  let owed = false; // drawn since the last frame
  let tickOffset = 0; // tests move the tick count near its 32-bit wrap
  let frozenTick = null; // or hold it still, to read a pause's exact length
  let virtualNow = null; // or a clock that moves only when a test wakes the program (forTests.wake)
  let holdAt = null, held = false; // tests hold a run at a minute to look at it
  let callTick = 0, lastWait = null; // the last deadline, when it was asked for and armed, for tests
  const wakeTimes = [];
  let measuring = false;

  function tickCount() {
    if (virtualNow !== null) return virtualNow >>> 0;
    if (frozenTick !== null) return frozenTick >>> 0;
    return (Math.floor(performance.now()) + tickOffset) >>> 0;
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

  function disarm() {
    if (timer === null) return;
    if (timer.frame) cancelAnimationFrame(timer.id);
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
      call(() => M._ichi_wake());
    };
    const atDeadline = () => {
      // Unsigned 32-bit difference, read as signed: right across the wrap.
      const delay = Math.max(0, (at - tickCount()) | 0);
      timer = { frame: false, id: setTimeout(wake, delay) };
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
