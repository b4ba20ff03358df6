// The graph panel as the page paints it, a part at a time (each minute's
// new piece of line, the answers that moved, the parts a step back
// changed), is the panel painted anew from its picture, pixel for pixel:
// for the window's own problem, a teacher's and the largest allowed, with
// every aid and every view on, through an automatic run and through a
// manual one stepped back and on again. (A step back paints its parts as
// the lines now stand, not as they grew, which the engines smooth a few
// levels apart where a graph line crosses them; a clip through a line, a
// text cut short or an item left out is tens of levels or more.)
import { htmlPath, suite, openPage, tick, readJson } from './lib.mjs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const html = htmlPath();
const here = dirname(fileURLToPath(import.meta.url));
const problems = readJson(join(here, '..', 'shared', 'problem_table.json')).rows;
const problemNamed = (name) => JSON.stringify(problems.find((r) => r.name === name).problem);
const EVERY_AID = ['sen', 'iti', 'atai2', 'jikan', 'atai'];
const EVERY_VIEW = 7; // colours, answers, finer grid

// problem (null: the window's own), scenario, how far: a run to `minute`,
// then `backs` steps back and as many on again, and that again once more.
const ROWS = [
  { what: 'the built-in problem, abus1 to minute 47', problem: null, scenario: 'abus1', minute: 47, backs: 0 },
  { what: 'the built-in problem, abus2 to minute 40, 3 back', problem: null, scenario: 'abus2', minute: 40, backs: 3 },
  { what: '3000 m / 60 min, abus2 to minute 31, 4 back', problem: problemNamed('3000 m, 60 min'), scenario: 'abus2', minute: 31, backs: 4 },
  { what: 'the largest problem, abus1 to minute 160', problem: problemNamed('the largest'), scenario: 'abus1', minute: 160, backs: 0 },
  { what: 'the largest problem, abus2 to minute 120, 2 back', problem: problemNamed('the largest'), scenario: 'abus2', minute: 120, backs: 2 },
];

// In the page, on its virtual clock: the run taken to the minute (time
// passes, 次 is pressed), the steps back and on; then the panel's pixels as
// they were painted, and as painted anew.
async function paintedBothWays(row) {
  const T = window.ichiTest;
  const key = (k) => document.dispatchEvent(new KeyboardEvent('keydown', { key: k, bubbles: true, cancelable: true }));
  const until = async (done) => {
    for (let i = 0; !done(); i++) {
      if (i > 100000 || T.ended()) throw new Error(`stuck at minute ${T.minute()} (${T.waitKind()})`);
      await Promise.resolve();
      if (T.waitKind() === 'tick') T.wake();
      else if (T.waitKind() === 'next') key('PageDown');
    }
  };
  // (An automatic run stands at its minute waiting for time, a manual one for 次.)
  const standing = () => T.minute() === row.minute && (row.backs === 0 || T.waitKind() === 'next');
  document.querySelector(`[data-name="${row.scenario}"]`).click();
  await until(standing);
  for (let round = 0; round < 2; round++) {
    for (let i = 0; i < row.backs; i++) key('PageUp');
    await until(standing);
  }
  const canvas = document.querySelectorAll('#canvases canvas')[1];
  const pixels = () => canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
  const parts = pixels();
  T.repaintPanel();
  const whole = pixels();
  let differ = 0, most = 0, first = null;
  for (let i = 0; i < parts.length; i++) {
    const d = Math.abs(parts[i] - whole[i]);
    if (!d) continue;
    differ++;
    most = Math.max(most, d);
    if (first === null) first = [(i >> 2) % canvas.width, Math.floor((i >> 2) / canvas.width)];
  }
  return { minute: T.minute(), differ, most, first, size: [canvas.width, canvas.height] };
}

await suite('the panel painted in parts', async (c, browser) => {
  for (const row of ROWS) {
    const page = await openPage(browser, html);
    if (row.problem) {
      const why = await page.evaluate((f) => window.ichiOpenProblem(f), row.problem);
      c.check(!why, `${row.what}: the problem opens (${why})`);
    }
    await page.evaluate(() => window.ichiTest.virtualClock(true));
    await tick(page, EVERY_AID);
    await page.evaluate((v) => window.Module._ichi_set_view(v), EVERY_VIEW);
    const r = await page.evaluate(paintedBothWays, row);
    c.eq(r.minute, row.minute, `${row.what}: the run stands at its minute`);
    c.check(r.size[0] > 0 && r.size[1] > 0, `${row.what}: the panel has pixels`);
    const levels = row.backs ? 8 : 0;
    c.check(r.most <= levels, `${row.what}: painted in parts as painted anew, within ${levels} levels (${r.differ} bytes differ, by up to ${r.most}, the first at ${r.first})`);
    await page.close();
  }
});
