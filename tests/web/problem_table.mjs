// Everything around the graph comes from the problem, read from what the
// page shows, over the shared table of problems (tests/shared/problem_table.json,
// which the desktop's test reads too): the axes' numbers under and beside
// their lines (the SVG's texts), the edges' lines and the finer grid
// halfway between the problem's own lines (the pixels), the colour key's
// names, the printed page's header and the window's caption.
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { htmlPath, openPage, suite, readJson, setSpeed, tick, clickName } from './lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const html = htmlPath();
const table = readJson(join(here, '..', 'shared', 'problem_table.json'));
const CAPTION = '３.１次関数 (by Rivelo)';
const GRID = [0x00, 0x80, 0x00], FINE = [0x9c, 0xcf, 0x9c];

// The texts of an SVG the page saved: each where its frame lies (a digit's
// cell's middle, as the core sets digits), and its baseline.
function svgTexts(svg) {
  const out = [];
  for (const m of svg.matchAll(/<text transform="translate\(([-\d.]+) ([-\d.]+)\)[^"]*"[^>]*>([^<]*)<\/text>/g))
    out.push({ x: +m[1], y: +m[2], text: m[3] });
  return out;
}

// A switch of the teacher's menu, as a teacher picks it.
async function menuPick(page, id) {
  await page.mouse.click(600, 100, { button: 'right' });
  await page.waitForFunction(() => !document.getElementById('menu').hidden);
  await page.click(`#menu [data-id="${id}"]`);
}

// The numbers of a row or a column of texts: digits set side by side, each
// number at the middle of its digits' origins.
function labels(texts, cell) {
  const sorted = [...texts].sort((a, b) => (Math.abs(a.y - b.y) > 2 ? a.y - b.y : a.x - b.x));
  const out = [];
  let last = null, first = 0;
  for (const t of sorted) {
    if (last && Math.abs(t.y - last.y) <= 2 && t.x - last.x <= cell * 1.5) {
      const l = out[out.length - 1];
      l.text += t.text;
      l.x = (first + t.x) / 2;
    } else {
      out.push({ text: t.text, x: t.x, y: t.y });
      first = t.x;
    }
    last = t;
  }
  return out;
}

const digits = (t) => /^[0-9]+$/.test(t.text);

await suite('problem table', async (c, browser) => {
  const page = await openPage(browser, html);
  const defaultFile = await page.evaluate(() => Module.UTF8ToString(Module._ichi_default_file()));
  for (const row of table.rows) {
    const name = row.name;
    await page.goto(pathToFileURL(html).href);
    await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
    const why = await page.evaluate((f) => window.ichiOpenProblem(f), row.problem ? JSON.stringify(row.problem) : defaultFile);
    c.eq(why, '', `${name}: the problem opens`);

    // The axes' numbers, where their lines are.
    const texts = svgTexts(await page.evaluate(() => IchiExport.svgText()));
    const minutes = labels(texts.filter((t) => digits(t) && t.y > 445 && t.y < 490), 16);
    c.eq(minutes.map((l) => l.text), row.minutes.map((m) => m[0]), `${name}: the time axis's numbers`);
    minutes.forEach((l, i) => {
      const want = row.minutes[i] && row.minutes[i][1];
      c.check(want !== undefined && Math.abs(l.x - want) <= 7, `${name}: ${l.text} stands at ${l.x}, its line at ${want}`);
    });
    const metres = labels(texts.filter((t) => digits(t) && t.x < 69 && t.y < 440), 16).sort((a, b) => b.y - a.y);
    c.eq(metres.map((l) => l.text), row.metres.map((m) => m[0]), `${name}: the distance axis's numbers`);
    metres.forEach((l, i) => {
      const want = row.metres[i] && row.metres[i][1];
      // Its top 15 px above its line: the baseline lies within an em below that.
      c.check(want !== undefined && l.y > want - 15 && l.y < want + 15, `${name}: ${l.text} at ${l.y}, its line at ${want}`);
    });

    // The edges' lines, and the finer grid where this problem's halves are,
    // and nowhere else: pixels of the graph painted at one device pixel a pixel.
    await menuPick(page, 'fineGrid');
    const lines = await page.evaluate(
      (grid, fine) => {
        const ctx = IchiExport.canvasOf(1).getContext('2d');
        const { width, height, data } = ctx.getImageData(0, 0, 525, 509);
        const is = (x, y, rgb) => {
          const i = (y * width + x) * 4;
          return data[i] === rgb[0] && data[i + 1] === rgb[1] && data[i + 2] === rgb[2];
        };
        // How many pixels of each column (and row) between two ends are of a colour.
        const columns = (from, to, rgb) => Array.from({ length: width }, (_, x) => Array.from({ length: to - from + 1 }, (_, k) => is(x, from + k, rgb)).filter(Boolean).length);
        const rows = (from, to, rgb) => Array.from({ length: height }, (_, y) => Array.from({ length: to - from + 1 }, (_, k) => is(from + k, y, rgb)).filter(Boolean).length);
        return { gridColumns: columns(10, 440, grid), gridRows: rows(70, 510, grid), fineColumns: columns(45, 435, fine), fineRows: rows(75, 465, fine) };
      },
      GRID,
      FINE,
    );
    c.check(lines.gridRows[40] > 400, `${name}: a line along the road's edge (${lines.gridRows[40]} px)`);
    c.check(lines.gridColumns[470] > 400, `${name}: a line along the span's edge (${lines.gridColumns[470]} px)`);
    const near = (counts, at) => [-1, 0, 1].some((d) => counts[Math.round(at) + d] > 300);
    for (const x of row.fineX) c.check(near(lines.fineColumns, x), `${name}: a finer line at x ${x}`);
    for (const y of row.fineY) c.check(near(lines.fineRows, y), `${name}: a finer line at y ${y}`);
    const count = (counts, from, to) => counts.slice(from, to).filter((n) => n > 300).length;
    c.eq([count(lines.fineColumns, 71, 470), count(lines.fineRows, 41, 440)], [row.fineX.length, row.fineY.length], `${name}: finer lines nowhere else`);
    await menuPick(page, 'fineGrid');

    // The key names the problem's travellers, after a run of the first two.
    await menuPick(page, 'colour');
    await tick(page, ['sen']);
    await setSpeed(page, '0');
    await clickName(page, 'ab1');
    await page.waitForFunction(() => window.ichiTest.depth() === 0);
    const key = svgTexts(await page.evaluate(() => IchiExport.svgText())).filter((t) => t.y > 482 && t.y < 505).map((t) => t.text);
    c.eq(key, row.names.slice(0, 2), `${name}: the key's names`);

    // The printed header and the window's caption.
    const header = await page.evaluate(() => {
      IchiExport.preparePrint();
      return [...document.querySelectorAll('#print h2, #print p.what, #print p.axes')].map((n) => n.textContent);
    });
    const [first, second] = row.names;
    c.eq(
      header,
      [`１次関数の利用　${row.title}`, `グラフ：${first}・${second} 自動　 ${row.minutes[row.minutes.length - 1][0]} 分`, `横軸：${first}が出発してからの時間（分）　縦軸：駅からの道のり（m）`],
      `${name}: the printed header`,
    );
    c.eq(await page.title(), row.problem ? `${row.title} - ${CAPTION}` : CAPTION, `${name}: the window's caption`);
  }
  c.eq(await page.errors(), [], 'no script errors');
  await page.close();
});
