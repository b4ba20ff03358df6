// Whole runs on the page: the end of each automatic scenario, minute 40 of
// Ａさん with every aid, 初期画面 in the middle of a run, a run across the
// tick count's 32-bit wrap. Points are panel pixels unless said otherwise.
import { htmlPath, openPage, shot, runTo, checkPoints, suite, onPanel, clickName, clockText, setSpeed } from './lib.mjs';

const html = htmlPath();
const ink = (what, x, y) => ({ what, x: onPanel(x, y)[0], y: onPanel(x, y)[1], rgb: 'ink', tolerance: 60 });
const paper = (what, x, y) => ({ what, x: onPanel(x, y)[0], y: onPanel(x, y)[1], rgb: '#FFFFC0' });
const at = (what, x, y, rgb) => ({ what, x, y, rgb });
const CYAN = '#00FFFF', YELLOW = '#FFFF00', ORANGE = '#FF8000', ROAD = '#E0E0E0';

// Each automatic run with グラフ ticked, at its end.
const ends = [
  {
    scenario: 'a1', clock: ' 80',
    points: [ink("A's line at minute 20", 170, 140), paper('paper below it', 175, 170), at('A at the station', 249, 505, CYAN),
      at('the park end of A\'s lane is free', 249, 100, ROAD)],
  },
  {
    scenario: 'b1', clock: ' 63',
    points: [ink("B's line at minute 30", 220, 190), ink("B's last point, minute 63", 385, 437), paper('nothing before minute 10', 95, 65),
      at('B 25 m short of the station', 305, 505, YELLOW), at('A still at the park', 249, 75, CYAN)],
  },
  {
    scenario: 'bus1', clock: ' 80',
    points: [ink('flat at the park, minute 25', 195, 39), ink('coming back, minute 40', 270, 240), ink('flat at the station, minute 55', 345, 438),
      ink('going up again, minute 70', 420, 240), paper('paper under the first climb', 125, 260), at('the bus at the park', 364, 75, ORANGE),
      at('the station end of the bus lane is free', 364, 475, ROAD)],
  },
  {
    scenario: 'ab1', clock: ' 80',
    points: [ink('the crossing at minute 30', 220, 190), ink("B's line at minute 20", 170, 115), ink("A's line at minute 20", 170, 140),
      paper('between the lines at minute 21', 175, 134), at('A at the station', 249, 505, CYAN), at('B near the station', 305, 505, YELLOW)],
  },
  {
    scenario: 'abus1', clock: ' 80',
    points: [ink('first meeting, minute 16', 150, 120), ink('third meeting, minute 64', 390, 360), ink("A's line at minute 70", 420, 390),
      at('A at the station', 249, 505, CYAN), at('the bus at the park', 364, 75, ORANGE)],
  },
];

await suite('runs', async (c, browser) => {
  for (const e of ends) {
    const page = await openPage(browser, html);
    await runTo(page, { scenario: e.scenario, boxes: ['sen'] });
    c.eq(await clockText(page), e.clock, `${e.scenario}: the clock at the end`);
    c.eq(await page.evaluate(() => document.querySelector('[data-name="tugihe"]').getAttribute('aria-disabled') === 'true'), true, `${e.scenario}: 次 disabled`);
    checkPoints(c, await shot(page), e.points, `${e.scenario} at the end`);
    c.eq(await page.errors(), [], `${e.scenario}: no script errors`);
    await page.close();
  }

  {
    // a1 with every aid, held in minute 40's pause.
    const page = await openPage(browser, html);
    await runTo(page, { scenario: 'a1', boxes: ['sen', 'iti', 'atai2', 'jikan', 'atai'], until: 40 });
    const boxes = await page.evaluate(() =>
      ['Text1', 'Text2', 'Text3'].map((n) => {
        const e = document.querySelector(`[data-name="${n}"]`);
        return [e.value, e.offsetLeft, e.offsetTop];
      }),
    );
    c.eq(boxes[0][0], ' 40', 'minute 40: the clock');
    c.eq(boxes[1], [' 40', 245, 444], 'minute 40: Text2 under the time axis');
    c.eq(boxes[2], [' 2000', 0, 225], 'minute 40: Text3 at the distance axis');
    checkPoints(c, await shot(page), [
      ink("A's line at minute 30", 220, 190),
      paper('no line at minute 51', 325, 295),
      at('Line4(1) from the axis to the point', 600, 290, '#0000FF'),
      at('Line6 from the point down to the axis', 680, 400, '#00C000'),
      paper('nothing right of the point', 295, 244),
      at('Line4(0) from A across to the panel', 260, 289, '#0000FF'),
      at('A half way', 249, 300, CYAN),
    ], 'a1 minute 40');
    await page.close();
  }

  {
    // 初期画面 pressed in minute 20 of a1: the graph is cleared, A goes back to
    // the park, and the run goes on from minute 6, its next segment starting
    // at the point it had reached. Minute 20 is shown for a minute of real
    // time, so that the press falls inside its pause.
    const page = await openPage(browser, html);
    await runTo(page, { scenario: 'a1', boxes: ['sen'], until: 19 });
    await page.$eval('[data-name="Combo1"]', (e) => { e.value = '60000'; });
    await page.evaluate(() => window.ichiTest.release());
    await page.waitForFunction(() => window.ichiTest.minute() === 20 && window.ichiTest.waitKind() === 'tick');
    await clickName(page, 'syoki');
    c.eq(await page.evaluate(() => [window.ichiTest.minute(), window.ichiTest.depth()]), [5, 1], 'after 初期画面: minute 5, the run still going');
    checkPoints(c, await shot(page), [paper('the line is gone', 145, 115), at('A back at the park', 249, 75, CYAN)], 'after 初期画面');
    // The pause ends (the tick count moves on past it), and the run goes on.
    await page.evaluate(() => {
      window.ichiTest.setTickOffset(61000);
      window.ichiTest.release(6);
    });
    await page.waitForFunction(() => window.ichiTest.held() && window.ichiTest.minute() === 6);
    c.eq(await clockText(page), ' 6', 'resumed: the clock');
    checkPoints(c, await shot(page), [
      ink('segment from minute 20 back to minute 6', 135, 105),
      paper('minute 25 is not drawn again', 195, 165),
      paper('minutes before 6 stay cleared', 85, 55),
      at('A at minute 6', 249, 125, CYAN),
    ], 'resumed at minute 6');
    await page.close();
  }

  {
    // A tab brought back after a long time in the background: its timer comes
    // late and the tick count is far past the deadline. The run goes on and
    // shows every minute it owes, one by one.
    const page = await openPage(browser, html);
    await runTo(page, { scenario: 'a1', boxes: ['sen'], until: 20 });
    await page.evaluate(() => {
      window.ichiTest.setTickOffset(10 * 60 * 1000);
      window.ichiTest.release();
    });
    await page.waitForFunction(() => window.ichiTest.depth() === 0);
    const shown = await page.evaluate(() => window.ichiTest.clocks());
    c.eq(shown, ['0', ...Array.from({ length: 81 }, (_, m) => ' ' + m)], 'after the background: every minute shown once, in order');
    await page.close();
  }

  {
    // A pause begun part-way through a millisecond began at that
    // millisecond's tick: its timeout lasts until the tick count reaches the
    // deadline, not the pause's whole length from now (the clock held still,
    // across the 32-bit wrap too).
    const page = await openPage(browser, html);
    await setSpeed(page, '10');
    for (const [t, delay] of [[1000, 10], [1000.4, 9.6], [2 ** 32 - 1 + 0.25, 9.75]]) {
      await page.evaluate((t) => window.ichiTest.freezeTick(t), t);
      await clickName(page, 'a1');
      await page.waitForFunction(() => window.ichiTest.timerArmed() && (window.ichiTest.lastWait() || {}).delay !== undefined);
      const w = await page.evaluate(() => [window.ichiTest.minute(), window.ichiTest.lastWait()]);
      c.eq(w[0], 0, `clock held at ${t}: minute 0 in its pause`);
      c.check(Math.abs(w[1].delay - delay) < 1e-6, `clock held at ${t}: the timeout is ${delay} ms (${w[1].delay})`);
      await page.keyboard.press('Escape');
      await page.evaluate(() => window.ichiTest.freezeTick());
    }
    await page.close();
  }

  {
    // A machine so busy that each look at the clock finds it 50 ms on: every
    // 10-ms pause is over when first looked at, and still each minute is
    // shown in a wake of its own, in order.
    const page = await openPage(browser, html);
    await page.evaluate(() => {
      const real = performance.now.bind(performance);
      let late = 0;
      performance.now = () => real() + (late += 50);
    });
    await runTo(page, { scenario: 'a1', boxes: ['sen'] });
    c.eq(await page.evaluate(() => window.ichiTest.clocks()), ['0', ...Array.from({ length: 81 }, (_, m) => ' ' + m)], 'a busy machine: every minute shown once, in order');
    await page.close();
  }

  {
    // The tick count wraps at 2^32 in the middle of a run.
    const page = await openPage(browser, html);
    await page.evaluate(() => window.ichiTest.setTickOffset(2 ** 32 - 300 - Math.floor(performance.now())));
    const before = await page.evaluate(() => window.ichiTest.tickCount());
    c.check(before > 2 ** 32 - 1000, `tick count near the wrap (${before})`);
    await runTo(page, { scenario: 'a1', boxes: ['sen'] });
    const after = await page.evaluate(() => window.ichiTest.tickCount());
    c.check(after < before, `the tick count wrapped during the run (${before} -> ${after})`);
    c.eq(await clockText(page), ' 80', 'across the wrap: the run ends at minute 80');
    checkPoints(c, await shot(page), [ink("A's line at minute 60", 370, 340)], 'across the wrap');
    await page.close();
  }

  {
    // At speed 1 the drawing of a minute often takes longer than its pause:
    // still, every minute reaches the screen. Each frame's clock is read as
    // the frame is made, after anything drawn before it.
    const page = await openPage(browser, html);
    await setSpeed(page, '1');
    await page.evaluate(() => {
      const clock = document.querySelector('[data-name="Text1"]');
      window.framesSeen = [];
      const look = () => {
        window.framesSeen.push(clock.value);
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await clickName(page, 'a1');
    await page.waitForFunction(() => window.ichiTest.depth() === 0);
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const seen = new Set(await page.evaluate(() => window.framesSeen));
    const missing = Array.from({ length: 81 }, (_, m) => ' ' + m).filter((t) => !seen.has(t));
    c.eq(missing, [], 'a1 at speed 1: minutes no frame showed');
    c.eq(await page.errors(), [], 'speed 1: no script errors');
    await page.close();
  }

  {
    // Clicks during the pauses (初期画面, a nested run) each arm the program's
    // wait anew: at no moment does more than one timer or frame callback of
    // the page stand, and none is left once the runs are over.
    const page = await openPage(browser, html);
    await setSpeed(page, '50');
    await page.evaluate(() => {
      // Only the page's own: puppeteer's waits use frame callbacks too.
      const live = new Set();
      window.timers = { live, most: 0 };
      const add = (key) => {
        if (!new Error().stack.includes(location.href)) return;
        live.add(key);
        window.timers.most = Math.max(window.timers.most, live.size);
      };
      const [st, ct, raf, caf] = [setTimeout, clearTimeout, requestAnimationFrame, cancelAnimationFrame];
      window.setTimeout = (f, d) => {
        const id = st(() => {
          live.delete('t' + id);
          f();
        }, d);
        add('t' + id);
        return id;
      };
      window.clearTimeout = (id) => {
        live.delete('t' + id);
        ct(id);
      };
      window.requestAnimationFrame = (f) => {
        const id = raf((t) => {
          live.delete('f' + id);
          f(t);
        });
        add('f' + id);
        return id;
      };
      window.cancelAnimationFrame = (id) => {
        live.delete('f' + id);
        caf(id);
      };
    });
    await clickName(page, 'a1');
    for (let i = 0; i < 6; i++) {
      const m = await page.evaluate(() => window.ichiTest.minute());
      await page.waitForFunction((m) => window.ichiTest.minute() !== m && window.ichiTest.waitKind() === 'tick', {}, m);
      await clickName(page, i === 3 ? 'b1' : 'syoki');
    }
    await page.waitForFunction(() => window.ichiTest.depth() === 0, { timeout: 60000 });
    const t = await page.evaluate(() => [window.timers.most, window.timers.live.size]);
    c.eq(t, [1, 0], 'clicks in pauses: the most timers standing at once, and those left at the end');
    c.eq(await page.errors(), [], 'timers: no script errors');
    await page.close();
  }
});
