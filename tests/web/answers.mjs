// The answers on the page, from its SVG export after a run with 答えを表示
// on: every label as worked out by hand in the shared table
// (tests/shared/answers.json) for the window's own problem and teachers'
// problems opened from a link, each label inside the panel, measured in
// the face it is set in, and the marks where the lines meet.
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { readFileSync } from 'node:fs';
import { htmlPath, suite, runTo, readJson } from './lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const shared = join(here, '..', 'shared');
const table = readJson(join(shared, 'answers.json'));
const html = htmlPath();

async function openWith(browser, file) {
  const page = await browser.newPage();
  const hash = file ? '#problem=' + readFileSync(join(shared, 'problems', file)).toString('base64url') : '';
  await page.goto(pathToFileURL(html).href + hash);
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  return page;
}

async function menuPick(page, id) {
  await page.mouse.click(600, 100, { button: 'right' });
  await page.waitForFunction(() => !document.getElementById('menu').hidden);
  await page.click(`#menu [data-id="${id}"]`);
}

// In the page: the SVG export read as a pupil reads the graph. Each label's
// text is its runs put together in the order they are painted (the blanks
// between them are space, not text); a run that reaches out of the panel is
// told; the crossing marks (9 px, black) come back as [x0, y0, x1, y1] in
// panel px, a dot with both ends alike.
function readAnswers() {
  const svg = new DOMParser().parseFromString(IchiExport.svgText(), 'image/svg+xml').documentElement;
  const width = +svg.getAttribute('width'), height = +svg.getAttribute('height');
  const measure = document.createElement('canvas').getContext('2d');
  const labels = [], outside = [], marks = [];
  let label = -1;
  const n = (e, a) => +e.getAttribute(a);
  for (const e of svg.children) {
    const fill = (e.getAttribute('fill') || '').toUpperCase(), stroke = (e.getAttribute('stroke') || '').toUpperCase();
    if (e.tagName === 'title') continue;
    if (e.tagName === 'text') {
      if (label < 0) continue; // the axes' numbers
      labels[label] += e.textContent;
      const at = /translate\(([-\d.]+) ([-\d.]+)\)(?: scale\(([-\d.]+) 1\))?/.exec(e.getAttribute('transform') || '');
      const size = n(e, 'font-size');
      measure.font = `${size}px ${e.getAttribute('font-family')}`;
      const left = +at[1], baseline = +at[2];
      const right = left + measure.measureText(e.textContent).width * (at[3] ? +at[3] : 1);
      if (left < 0 || right > width || baseline - size < 0 || baseline > height) outside.push(`${e.textContent} at ${left}..${right}, ${baseline}`);
      continue;
    }
    // A strip of paper starts a label; anything else drawn ends it.
    if (e.tagName === 'rect' && fill === '#FFFFC0' && e.hasAttribute('x')) {
      labels.push('');
      label = labels.length - 1;
      continue;
    }
    label = -1;
    if (e.tagName === 'circle' && fill === '#000000' && n(e, 'r') === 4.5) {
      marks.push([n(e, 'cx') - 0.5, n(e, 'cy') - 0.5, n(e, 'cx') - 0.5, n(e, 'cy') - 0.5]);
    } else if (e.tagName === 'line' && stroke === '#000000' && n(e, 'stroke-width') === 9) {
      marks.push([n(e, 'x1') - 0.5, n(e, 'y1') - 0.5, n(e, 'x2') - 0.5, n(e, 'y2') - 0.5]);
    } else if (e.tagName === 'polyline' && stroke === '#000000' && n(e, 'stroke-width') === 9) {
      // A slanted line the page draws as a path (a chain of one).
      marks.push(e.getAttribute('points').trim().split(/[ ,]+/).map((v) => +v - 0.5));
    } else if (e.tagName === 'rect' && fill === '#000000' && (n(e, 'width') === 9 || n(e, 'height') === 9)) {
      // A stretch along an axis, filled as the panel fills a 9-px line.
      const [x, y, w, h] = ['x', 'y', 'width', 'height'].map((a) => n(e, a));
      marks.push(h === 9 ? [x + 4, y + 4, x + w - 5, y + 4] : [x + 4, y + 4, x + 4, y + h - 5]);
    }
  }
  return { labels, outside, marks };
}

const bare = (texts) => texts.map((t) => t.replaceAll(' ', ''));

await suite('answers', async (c, browser) => {
  for (const view of table.views) {
    const what = view.what;
    const page = await openWith(browser, view.problem);
    await menuPick(page, 'answers');
    await runTo(page, { scenario: view.scenario, boxes: ['sen'], speed: '0' });
    const got = await page.evaluate(readAnswers);
    const equations = got.labels.filter((l) => l.startsWith('y=')), crossings = got.labels.filter((l) => !l.startsWith('y='));
    if (view.counts) {
      c.eq([crossings.length, equations.length], [view.counts.crossings, view.counts.equations], `${what}: how many crossings and equations`);
      for (const t of bare(view.includes)) c.check(got.labels.includes(t), `${what}: ${t} among the labels`);
    } else {
      c.eq(crossings, bare(view.crossings), `${what}: the crossings`);
      c.eq(equations, bare(view.equations), `${what}: the equations`);
    }
    c.eq(got.outside, [], `${what}: label runs out of the panel`);
    if (view.marks) c.eq(got.marks, view.marks, `${what}: the marks where the lines meet`);
    c.eq(await page.errors(), [], `${what}: no script errors`);
    await page.close();
  }
});
