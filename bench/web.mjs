// Figures of the web page, one a line with its goal, like the desktop
// benches:
//   node bench/web.mjs PAGE.html [ENGINE...]   (puppeteer-core from ICHI_NODE_MODULES)
// the file's size; then in each engine (Chromium, Firefox ESR, WebKitGTK by
// default): load to first paint from file://, CPU while waiting on 次 and
// during a pause, one animated minute with every aid.
import { statSync, readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ENGINES, launch, openPage, runTo, tick, setSpeed, clickName, readJson } from '../tests/web/lib.mjs';

const html = process.argv[2];
const engines = process.argv.length > 3 ? process.argv.slice(3) : ENGINES;
let missed = 0;
function figure(what, value, unit, goal) {
  const ok = value <= goal;
  if (!ok) missed++;
  console.log(`${what.padEnd(62)} ${value.toFixed(3).padStart(9)} ${unit.padEnd(3)} (goal <= ${goal} ${unit}) ${ok ? 'ok' : 'MISSED'}`);
}
function info(what, value, unit) {
  console.log(`${what.padEnd(62)} ${value.toFixed(3).padStart(9)} ${unit}`);
}
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// What a minute or a step back costs is taken as the mean of its times, the
// median beside it as a note. Firefox and WebKit give performance.now() in
// whole ms on a file:// page, floored: a time read so is the true one
// rounded down or up, by as much as the clock's phase at its start says, so
// the median of many reads 1 or 2 whatever lies between, while their mean,
// the phase being anywhere, comes out at the true mean (and in Chromium,
// whose clock is fine, the two differ only by the slow few, which the mean
// counts).

// CPU time (user + system, in seconds) of a process and each it started,
// from /proc: the same measure for every engine, whatever its driver offers.
const TICK = 100; // USER_HZ on Linux
function treeCpu(root) {
  const children = new Map(), procs = new Map();
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    let stat, cmd;
    try {
      stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      cmd = readFileSync(`/proc/${d}/cmdline`, 'utf8').replace(/\0/g, ' ');
    } catch (_) {
      continue; // the process ended while the list was read
    }
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(d), ppid = Number(f[1]);
    // the start time tells a process from a later one with the same pid
    procs.set(pid, { key: `${pid}@${f[19]}`, cpu: (Number(f[11]) + Number(f[12])) / TICK, cmd });
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  const out = new Map();
  const todo = [root];
  while (todo.length) {
    const p = todo.pop();
    const proc = procs.get(p);
    if (proc) out.set(proc.key, proc);
    todo.push(...(children.get(p) || []));
  }
  return out;
}
// CPU seconds spent between two looks by the processes `only` picks: one
// that started between them counts whole, one that ended is not seen.
function spent(a, b, only = () => true) {
  let total = 0;
  for (const [key, p] of b) if (only(p.cmd)) total += p.cpu - (a.has(key) ? a.get(key).cpu : 0);
  return total;
}
// The processes that run web pages, by engine (not the browser's own UI).
const CONTENT = {
  chromium: (cmd) => cmd.includes('--type=renderer') && !cmd.includes('--top-chrome-webui') && !cmd.includes('--extension-process'),
  firefox: (cmd) => cmd.includes('-contentproc') && cmd.includes('-isForBrowser'),
  webkit: (cmd) => cmd.includes('WebKitWebProcess'),
};
// Per cent of one core over `seconds`, of the page's processes and of the
// whole browser: a benchmark measures over time; tests never do.
// What the page does just after it drew (the engine's own collecting and
// tiering up after a load or a first minute) is let pass first.
const SETTLE = 3;
async function cpuWhile(browser, seconds) {
  await sleep(SETTLE * 1000);
  const a = treeCpu(browser.pid), t0 = performance.now();
  await sleep(seconds * 1000);
  const b = treeCpu(browser.pid), t1 = performance.now();
  const per = (cpu) => (cpu / ((t1 - t0) / 1000)) * 100;
  return { content: per(spent(a, b, CONTENT[browser.engine])), browser: per(spent(a, b)) };
}

figure('web: file size', statSync(html).size / 1024, 'KB', 300);

const EVERY_AID = ['sen', 'iti', 'atai2', 'jikan', 'atai'];
const EVERY_VIEW = 7; // colours 1, answers 2, finer grid 4
// The largest problem a file may give (1000 minutes, 100 points each, a
// road of 100000 m), from the shared table of problems, beside the
// window's own: the same run, the same figures, against each other.
const here = dirname(fileURLToPath(import.meta.url));
const LARGEST = JSON.stringify(readJson(join(here, '..', 'tests', 'shared', 'problem_table.json')).rows.find((r) => r.name === 'the largest').problem);
const PROBLEMS = [['the built-in problem', null], ['the largest problem', LARGEST]];

async function openWith(browser, problem) {
  const page = await openPage(browser, html);
  if (problem) {
    const why = await page.evaluate((f) => window.ichiOpenProblem(f), problem);
    if (why) throw new Error(`the largest problem does not open: ${why}`);
  }
  return page;
}

// One automatic run of abus1 at speed 10 with every aid and the views
// asked for: each wake's time (the program's minute and its painting on the
// page) and the run's length from the click to its end.
async function wholeRun(browser, problem, views) {
  const page = await openWith(browser, problem);
  await tick(page, EVERY_AID);
  await setSpeed(page, '10');
  await page.evaluate((v) => Module._ichi_set_view(v), views);
  // The page's frame interval, the median of 30: every minute reaches the
  // screen, so none takes less than a frame.
  const frame = await page.evaluate(
    () =>
      new Promise((done) => {
        const at = [];
        const look = (t) => {
          at.push(t);
          if (at.length <= 30) return requestAnimationFrame(look);
          const d = at.slice(1).map((t, i) => t - at[i]).sort((a, b) => a - b);
          done(d[d.length >> 1]);
        };
        requestAnimationFrame(look);
      }),
  );
  await page.evaluate(() => window.ichiTest.measure(true));
  // Timed in the page: a driver's script may not wait as long as a run takes.
  // The frames during the run too: an engine slow to make them (WebKitGTK
  // painting through Xvfb's software GL) holds every minute back.
  await page.evaluate(() => {
    const t0 = performance.now();
    document.querySelector('[data-name="abus1"]').click();
    const frames = [];
    const frame = (t) => {
      frames.push(t);
      if (window.ichiTest.depth() !== 0) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    const look = () => {
      if (window.ichiTest.depth() !== 0) return setTimeout(look, 20);
      window.benchRunMs = performance.now() - t0;
      const d = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
      window.benchRunFrame = d.length ? d[d.length >> 1] : 0;
    };
    look();
  });
  while (!(await page.evaluate(() => window.benchRunMs !== undefined))) await sleep(250);
  const r = { ms: await page.evaluate(() => window.benchRunMs), frame, runFrame: await page.evaluate(() => window.benchRunFrame) };
  r.times = await page.evaluate(() => window.ichiTest.measure(false));
  await page.close();
  return r;
}

// A step back at `minute` of a manual run of abus2 with every aid and the
// views asked for, and on again, 15 times: each step back's time.
async function stepsBack(browser, problem, views, minute) {
  const page = await openWith(browser, problem);
  await tick(page, EVERY_AID);
  await setSpeed(page, '0');
  await page.evaluate((v) => Module._ichi_set_view(v), views);
  await clickName(page, 'abus2');
  const at = (m) => page.waitForFunction((m) => window.ichiTest.minute() === m && window.ichiTest.waitKind() === 'next', {}, m);
  await at(1);
  // On to the minute by 次 (PageDown), each press once the run waits on it
  // (looked at from here: a driver's script may not wait as long).
  await page.evaluate((m) => {
    const T = window.ichiTest;
    const step = () => {
      if (T.minute() >= m || T.ended()) return;
      if (T.waitKind() === 'next') document.dispatchEvent(new KeyboardEvent('keydown', { key: 'PageDown', bubbles: true, cancelable: true }));
      setTimeout(step, 0);
    };
    step();
  }, minute);
  while ((await page.evaluate(() => window.ichiTest.minute())) < minute) await sleep(250);
  await at(minute);
  const back = [];
  for (let i = 0; i < 15; i++) {
    await page.evaluate(() => window.ichiTest.measure(true));
    await page.keyboard.press('PageUp');
    await at(minute - 1);
    back.push(...(await page.evaluate(() => window.ichiTest.measure(false))));
    await page.keyboard.press('PageDown');
    await at(minute);
  }
  const bytes = await page.evaluate((m) => window.ichiTest.historyBytes() / (m - 1), minute);
  await page.close();
  return { back, bytes };
}
for (const engine of engines) {
  let browser;
  try {
    browser = await launch({ engine });
  } catch (e) {
    console.log(`web ${engine}: not measured (${e.message})`);
    missed++;
    continue;
  }
  const name = `web ${engine}`;
  console.log(`-- ${engine}: ${browser.version}`);
  try {
    // Load to first paint, from file://, in a fresh page each time.
    const paints = [], ready = [];
    for (let i = 0; i < 7; i++) {
      const page = await browser.newPage();
      await page.goto(pathToFileURL(html).href);
      await page.waitForFunction(
        () => document.documentElement.dataset.ready === '1' && performance.getEntriesByName('first-contentful-paint').length > 0,
      );
      const [fcp, mark] = await page.evaluate(() => [
        performance.getEntriesByName('first-contentful-paint')[0].startTime,
        performance.getEntriesByName('ichi-ready')[0].startTime,
      ]);
      if (i > 0) {
        // the first load warms the browser itself up
        paints.push(fcp);
        ready.push(mark);
      }
      await page.close();
    }
    figure(`${name}: load to first paint from file://, median of 6`, median(paints), 'ms', 150);
    info(`${name}: load to the start screen drawn, median of 6`, median(ready), 'ms');

    // CPU while the page waits: on 次 in a manual run, and in a long pause of
    // an automatic one; of the processes that run pages, and of the whole
    // browser beside the same on a blank page.
    const SECONDS = 10;
    {
      const page = await browser.newPage();
      await page.goto('about:blank');
      const cpu = await cpuWhile(browser, SECONDS);
      info(`${name}: CPU on a blank page (page process)`, cpu.content, '%');
      info(`${name}: CPU on a blank page (whole browser)`, cpu.browser, '%');
      await page.close();
    }
    {
      const page = await openPage(browser, html);
      await tick(page, EVERY_AID);
      await setSpeed(page, '10');
      await clickName(page, 'a2');
      await page.waitForFunction(() => window.ichiTest.waitKind() === 'next');
      const cpu = await cpuWhile(browser, SECONDS);
      figure(`${name}: CPU while waiting on 次 (page process)`, cpu.content, '%', 1);
      info(`${name}: CPU while waiting on 次 (whole browser)`, cpu.browser, '%');
      await page.close();
    }
    {
      const page = await openPage(browser, html);
      await tick(page, EVERY_AID);
      await setSpeed(page, '60000');
      await clickName(page, 'a1');
      await page.waitForFunction(() => window.ichiTest.waitKind() === 'tick' && window.ichiTest.timerArmed());
      const cpu = await cpuWhile(browser, SECONDS);
      figure(`${name}: CPU during a pause (page process)`, cpu.content, '%', 1);
      info(`${name}: CPU during a pause (whole browser)`, cpu.browser, '%');
      await page.close();
    }
    {
      // One animated minute with every aid: the program's minute and its
      // drawing on the page, per timer wake, over a whole run of a1.
      const page = await openPage(browser, html);
      await page.evaluate(() => window.ichiTest.measure(true));
      await runTo(page, { scenario: 'a1', boxes: EVERY_AID, speed: '10' });
      const times = await page.evaluate(() => window.ichiTest.measure(false));
      figure(`${name}: one animated minute with every aid, mean of ${times.length}`, mean(times), 'ms', 1);
      info(`${name}: their median`, median(times), 'ms');
      info(`${name}: the slowest of those minutes`, Math.max(...times), 'ms');
      await page.close();
    }
    {
      // The pupils' predictions: a mouse press on the graph that adds a
      // point, the core's work and the panel painted again, timed in the
      // page around the press's event; then 40 pupils' links pasted into
      // みんなの予想, read and overlaid, painted.
      const page = await openPage(browser, html);
      await page.evaluate(() => window.ichiTest.measure(false));
      const r = await page.evaluate(() => {
        const gamen = document.querySelector('#stage [data-name="gamen"]');
        const box = gamen.getBoundingClientRect();
        const s = box.width / 529;
        const press = (x, y) => {
          const o = { clientX: box.left + (x + 2) * s, clientY: box.top + (y + 2) * s, button: 0, pointerType: 'mouse', isPrimary: true, bubbles: true };
          const t0 = performance.now();
          gamen.dispatchEvent(new PointerEvent('pointerdown', o));
          const t = performance.now() - t0;
          gamen.dispatchEvent(new PointerEvent('pointerup', o));
          return t;
        };
        const times = [];
        for (let round = 0; round < 11; round++) {
          document.dispatchEvent(new KeyboardEvent('keydown', { key: 'y', bubbles: true }));
          for (let m = 0; m < 80; m += 2) {
            const t = press(70 + 5 * m, 40 + 4.5 * m);
            if (round > 0) times.push(t);
            if (m % 28 === 26) document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
          }
          document.dispatchEvent(new KeyboardEvent('keydown', { key: 'y', bubbles: true }));
          window.ichiTest.clearPrediction();
        }
        const link = (() => {
          document.dispatchEvent(new KeyboardEvent('keydown', { key: 'y', bubbles: true }));
          press(70, 40);
          press(470, 440);
          press(470, 440);
          press(120, 40);
          press(320, 440);
          press(320, 440);
          return window.ichiTest.prediction().link;
        })();
        const pasted = Array.from({ length: 40 }, () => 'https://school.example/ichi.html' + link).join('\n');
        document.getElementById('class-input').value = pasted;
        const reads = [];
        for (let i = 0; i < 20; i++) {
          const t0 = performance.now();
          document.getElementById('class-overlay').click();
          reads.push(performance.now() - t0);
        }
        return { times, reads, lines: document.getElementById('class-result').textContent.split('\n')[0] };
      });
      if (r.lines !== '40 人の予想を重ねました') throw new Error('the class was not read: ' + r.lines);
      figure(`${name}: a press that adds a point, painted, median of ${r.times.length}`, median(r.times), 'ms', 2);
      info(`${name}: the slowest of those presses`, Math.max(...r.times), 'ms');
      figure(`${name}: 40 pasted links read and overlaid, painted, median of 20`, median(r.reads), 'ms', 50);
      await page.close();
    }
    {
      // The same run of all three (abus1) on the built-in and the largest
      // problem, with every aid, then with every view too: only what
      // changed is painted, so a minute costs the same on both. And the
      // run's length against its ideal (a pause of 10 ms or a frame a minute).
      const minute = {};
      for (const [views, what] of [[0, 'every aid'], [EVERY_VIEW, 'every aid and every view']]) {
        for (const [problem, file] of PROBLEMS) {
          const r = await wholeRun(browser, file, views);
          const m = mean(r.times);
          const goal = minute[what] ? minute[what] * 1.5 : null;
          if (goal === null) info(`${name}: ${problem}, a minute of abus1 with ${what}, mean of ${r.times.length}`, m, 'ms');
          else figure(`${name}: ${problem}, a minute of abus1 with ${what} (x1.5 the built-in's), mean of ${r.times.length}`, m, 'ms', +goal.toFixed(3));
          info(`${name}: ${problem}, their median`, median(r.times), 'ms');
          minute[what] = minute[what] || m;
          info(`${name}: ${problem}, the slowest of those minutes`, Math.max(...r.times), 'ms');
          // A minute lasts its pause (10 ms at speed 10) or, where that is
          // shorter, until the frame that shows it.
          const ideal = (r.times.length - 1) * Math.max(10, r.frame);
          if (file) info(`${name}: the frame interval during that run's start`, r.frame, 'ms');
          if (file) info(`${name}: the frame interval during that run (median)`, r.runFrame, 'ms');
          if (file) figure(`${name}: ${problem}, its whole run at speed 10 with ${what} (ideal ${(ideal / 1000).toFixed(2)} s)`, r.ms / 1000, 's', +((ideal * 1.1) / 1000).toFixed(2));
          else info(`${name}: ${problem}, its whole run at speed 10 with ${what} (ideal ${(ideal / 1000).toFixed(2)} s)`, r.ms / 1000, 's');
        }
      }
    }
    {
      // The teacher's graph, full of lines, guides and boxes: a copy or save
      // (painted again from the marks at twice the pixels and encoded as PNG,
      // or written as SVG), and a step back through the page (the core's
      // history and the board drawn again).
      const page = await openPage(browser, html);
      await runTo(page, { scenario: 'abus1', boxes: EVERY_AID, until: 70 });
      const r = await page.evaluate(async () => {
        const png = [], svg = [], browser = [], read = [];
        let bytes = 0, browserBytes = 0;
        for (let i = 0; i < 15; i++) {
          let t = performance.now();
          bytes = (await IchiExport.pngBlob()).size;
          png.push(performance.now() - t);
          // what of that is the browser's: the painting and its pixels read
          t = performance.now();
          const painted = IchiExport.canvasOf(IchiExport.exportRatio());
          painted.getContext('2d').getImageData(0, 0, painted.width, painted.height);
          read.push(performance.now() - t);
          t = performance.now();
          IchiExport.svgText();
          svg.push(performance.now() - t);
          // the yardstick: the browser's own encoder, which the page uses
          // only where CompressionStream is missing
          t = performance.now();
          const c = IchiExport.canvasOf(IchiExport.exportRatio());
          browserBytes = (await new Promise((res) => c.toBlob(res, 'image/png'))).size;
          browser.push(performance.now() - t);
        }
        return { png, svg, browser, read, bytes, browserBytes };
      });
      figure(`${name}: the graph as PNG at 2x (copy, save), median of 15`, median(r.png), 'ms', 60);
      info(`${name}: that PNG's size`, r.bytes / 1024, 'KB');
      info(`${name}: of which the painting and getImageData, median of 15`, median(r.read), 'ms');
      info(`${name}: the same by the browser's toBlob, median of 15`, median(r.browser), 'ms');
      info(`${name}: the browser's PNG's size`, r.browserBytes / 1024, 'KB');
      figure(`${name}: the graph as SVG (save), median of 15`, median(r.svg), 'ms', 50);
      // The worksheet's answer key built as the print view (the core's layout
      // and the boxes placed), beside the graph's own print view.
      const sheet = await page.evaluate(() => {
        const box = document.createElement('section');
        const key = [], graph = [];
        for (let i = 0; i < 15; i++) {
          let t = performance.now();
          window.ichiTest.buildWorksheet(box, true);
          key.push(performance.now() - t);
          t = performance.now();
          IchiExport.preparePrint();
          graph.push(performance.now() - t);
        }
        return { key, graph };
      });
      figure(`${name}: the worksheet's key as the print view, median of 15`, median(sheet.key), 'ms', 100);
      info(`${name}: yardstick: the graph's print view, median of 15`, median(sheet.graph), 'ms');
      await page.close();

      // A step back in a manual run, with the teacher's views or without:
      // at minute 40 of the built-in problem, at minute 500 of the largest.
      for (const [problem, file, at] of [[...PROBLEMS[0], 40], [...PROBLEMS[1], 500]])
        for (const [views, what] of [[0, ''], [EVERY_VIEW, ', colours, answers and finer grid']]) {
          const r = await stepsBack(browser, file, views, at);
          figure(`${name}: ${problem}, a step back at minute ${at} with every aid${what}, mean of ${r.back.length}`, mean(r.back), 'ms', 5);
          info(`${name}: their median`, median(r.back), 'ms');
          info(`${name}: the slowest of those steps back`, Math.max(...r.back), 'ms');
          if (!views) info(`${name}: the history kept at minute ${at}, bytes per minute`, r.bytes, 'B');
        }
    }
  } catch (e) {
    console.log(`${name}: failed: ${e && e.stack ? e.stack : e}`);
    missed++;
  } finally {
    await browser.close();
  }
}
process.exit(missed ? 1 : 0);
