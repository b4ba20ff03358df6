// Figures of the web page, one a line with its goal, like the desktop
// benches:
//   node bench/web.mjs PAGE.html     (puppeteer-core from ICHI_NODE_MODULES)
// the file's size; load to first paint from file://; CPU while waiting on 次
// and during a pause; one animated minute with every aid.
import { statSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { launch, openPage, runTo, tick, setSpeed, clickName } from '../tests/web/lib.mjs';

const html = process.argv[2];
let missed = 0;
function figure(what, value, unit, goal) {
  const ok = value <= goal;
  if (!ok) missed++;
  console.log(`${what.padEnd(58)} ${value.toFixed(3).padStart(9)} ${unit.padEnd(3)} (goal <= ${goal} ${unit}) ${ok ? 'ok' : 'MISSED'}`);
}
function info(what, value, unit) {
  console.log(`${what.padEnd(58)} ${value.toFixed(3).padStart(9)} ${unit}`);
}
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

figure('web: file size', statSync(html).size / 1024, 'KB', 600);

const { browser, close } = await launch();
try {
  // Load to first paint, from file://, in a fresh tab each time.
  const paints = [], ready = [];
  for (let i = 0; i < 7; i++) {
    const page = await browser.newPage();
    await page.setViewport({ width: 942, height: 605 });
    await page.goto(pathToFileURL(html).href, { waitUntil: 'load' });
    await page.waitForFunction(() => document.documentElement.dataset.ready === '1' && performance.getEntriesByName('first-contentful-paint').length > 0);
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
  figure('web: load to first paint from file://, median of 6', median(paints), 'ms', 200);
  info('web: load to the start screen drawn, median of 6', median(ready), 'ms');

  // CPU of the page's renderer while it waits: on 次 in a manual run, and in
  // a long pause of an automatic one. Main-thread task time over wall time,
  // and the renderer process's CPU time where Chromium reports it.
  const browserCdp = await browser.target().createCDPSession();
  async function rendererCpu() {
    try {
      const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
      return processInfo.filter((p) => p.type === 'renderer').reduce((s, p) => s + p.cpuTime, 0);
    } catch (_) {
      return NaN;
    }
  }
  async function cpuWhile(page, seconds) {
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const t0 = performance.now(), a = await task(), r0 = await rendererCpu();
    await sleep(seconds * 1000); // a benchmark measures over time; tests never do
    const t1 = performance.now(), b = await task(), r1 = await rendererCpu();
    return { main: ((b - a) / ((t1 - t0) / 1000)) * 100, process: ((r1 - r0) / ((t1 - t0) / 1000)) * 100 };
  }
  {
    const page = await openPage(browser, html);
    await tick(page, ['sen', 'iti', 'atai2', 'jikan', 'atai']);
    await setSpeed(page, '10');
    await clickName(page, 'a2');
    await page.waitForFunction(() => window.ichiTest.waitKind() === 'next');
    const cpu = await cpuWhile(page, 3);
    figure('web: CPU while waiting on 次 (page main thread)', cpu.main, '%', 2);
    if (!Number.isNaN(cpu.process)) figure('web: CPU while waiting on 次 (renderer process)', cpu.process, '%', 2);
    await page.close();
  }
  {
    const page = await openPage(browser, html);
    await tick(page, ['sen', 'iti', 'atai2', 'jikan', 'atai']);
    await setSpeed(page, '60000');
    await clickName(page, 'a1');
    await page.waitForFunction(() => window.ichiTest.waitKind() === 'tick' && window.ichiTest.timerArmed());
    const cpu = await cpuWhile(page, 3);
    figure('web: CPU during a pause (page main thread)', cpu.main, '%', 2);
    if (!Number.isNaN(cpu.process)) figure('web: CPU during a pause (renderer process)', cpu.process, '%', 2);
    await page.close();
  }
  {
    // One animated minute with every aid: the program's minute and its
    // drawing on the page, per timer wake, over a whole run of a1.
    const page = await openPage(browser, html);
    await page.evaluate(() => window.ichiTest.measure(true));
    await runTo(page, { scenario: 'a1', boxes: ['sen', 'iti', 'atai2', 'jikan', 'atai'], speed: '10' });
    const times = await page.evaluate(() => window.ichiTest.measure(false));
    figure(`web: one animated minute with every aid, median of ${times.length}`, median(times), 'ms', 1);
    info('web: the slowest of those minutes', Math.max(...times), 'ms');
    await page.close();
  }
  {
    // The teacher's graph, full of lines, guides and boxes: a copy or save
    // (painted again from the marks at twice the pixels and encoded as PNG,
    // or written as SVG), and a step back through the page (the core's
    // history and the board drawn again).
    const page = await openPage(browser, html);
    await runTo(page, { scenario: 'abus1', boxes: ['sen', 'iti', 'atai2', 'jikan', 'atai'], until: 70 });
    const r = await page.evaluate(async () => {
      const png = [], svg = [];
      for (let i = 0; i < 15; i++) {
        let t = performance.now();
        const c = IchiExport.canvasOf(IchiExport.exportRatio());
        await new Promise((res) => c.toBlob(res, 'image/png'));
        png.push(performance.now() - t);
        t = performance.now();
        IchiExport.svgText();
        svg.push(performance.now() - t);
      }
      return { png, svg };
    });
    figure('web: the graph as PNG at 2x (copy, save), median of 15', median(r.png), 'ms', 50);
    figure('web: the graph as SVG (save), median of 15', median(r.svg), 'ms', 50);
    await page.close();

    const manual = await openPage(browser, html);
    await tick(manual, ['sen', 'iti', 'atai2', 'jikan', 'atai']);
    await setSpeed(manual, '10');
    await clickName(manual, 'abus2');
    const at = (m) => manual.waitForFunction((m) => window.ichiTest.minute() === m && window.ichiTest.waitKind() === 'next', {}, m);
    await at(1);
    for (let m = 2; m <= 40; m++) {
      await manual.keyboard.press('PageDown');
      await at(m);
    }
    const back = [];
    for (let i = 0; i < 15; i++) {
      await manual.evaluate(() => window.ichiTest.measure(true));
      await manual.keyboard.press('PageUp');
      await at(39);
      back.push(...(await manual.evaluate(() => window.ichiTest.measure(false))));
      await manual.keyboard.press('PageDown');
      await at(40);
    }
    figure('web: a step back at minute 40 with every aid, median of 15', median(back), 'ms', 5);
    info('web: the history kept at minute 40, bytes per minute', await manual.evaluate(() => window.ichiTest.historyBytes() / 39), 'B');
    await manual.close();
  }
} finally {
  await close();
}
process.exit(missed ? 1 : 0);
