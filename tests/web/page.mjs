// The page as a file: no request but itself, its title, its font and
// licence; the stage fitted to the browser window and sharp at ratio 2;
// 終了 and starting again; A's line even at ratio 2.
import { pathToFileURL } from 'node:url';
import { statSync } from 'node:fs';
import { htmlPath, openPage, skipCheck, shot, checkPoints, suite, onPanel, clickName, runTo, clockText, readJson, rgbOf, far, hexOf, glyphsMissing } from './lib.mjs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const table = readJson(process.env.ICHI_PUPIL_VIEW || join(here, '..', 'shared', 'pupil_view.json'));
const startView = table.views.find((v) => !v.scenario);
const html = htmlPath();
const CAPTION = '３.１次関数 (by Rivelo)';

await suite('page', async (c, browser) => {
  {
    // From file://, the file is the only request, and nothing else is fetched
    // or refused during a run either: the page lists no resource it loaded and
    // no request its policy turned away. Where the engine shows its requests
    // (Chromium), they are the file alone.
    const page = await openPage(browser, html);
    if (page.refusals === 'after the load') skipCheck(page, 'requests refused during the load', 'its driver runs no script before the page');
    if (page.refusals === 'none') skipCheck(page, 'requests refused', 'it turns file:// requests away with no event for the page');
    await runTo(page, { scenario: 'a1', boxes: ['sen', 'iti', 'atai2', 'jikan', 'atai'] });
    const seen = await page.evaluate(() => ({
      resources: performance.getEntriesByType('resource').map((e) => e.name.slice(0, 60)),
      refused: window.__ichiRefused,
      policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content.split(';')[0],
    }));
    c.eq(seen, { resources: [], refused: [], policy: "default-src 'none'" }, 'nothing loaded or refused but the file');
    if (page.requests) c.eq(page.requests, [pathToFileURL(html).href], 'the only request is the file itself');
    else skipCheck(page, 'the list of requests', 'the engine does not report file:// requests to its driver');
    c.eq(await page.title(), CAPTION, 'the title is the caption');
    const font = await page.evaluate(async () => {
      const faces = [...document.fonts].filter((f) => f.family.replace(/"/g, '') === 'IchiGothic');
      return [faces.length, faces.every((f) => f.status === 'loaded'), document.fonts.check('16px IchiGothic', '次')];
    });
    c.eq(font, [2, true, true], 'the embedded face, regular and bold, is loaded');
    const licence = await page.$eval('#font-licence', (e) => e.textContent);
    c.check(licence.includes('SIL OPEN FONT LICENSE Version 1.1') && licence.includes('Adobe'), 'the font licence is in the page');
    const size = statSync(html).size;
    c.check(size <= 600 * 1024, `the file is ${Math.round(size / 1024)} KB, at most 600 KB`);
    await page.close();
  }

  {
    // Every glyph the page shows is in the embedded face: no text falls back
    // to another font (which on a device without a Japanese face is a box).
    const page = await openPage(browser, html);
    const missing = await page.evaluate(
      glyphsMissing,
      '#stage button, #stage input[type=text], #stage select option, #stage legend, #stage span, #ended *, #help-button',
    );
    c.check(missing.boldShown > 10, `the window shows bold text (${missing.boldShown} characters)`);
    c.eq({ normal: missing.normal, bold: missing.bold }, { normal: [], bold: [] }, 'characters without a glyph in the face they are set in');
    await page.close();
  }

  {
    // 終了 in the middle of a run: nothing more happens, no timer is left, and
    // the page says so and offers to start again.
    const page = await openPage(browser, html);
    await runTo(page, { scenario: 'a1', boxes: ['sen'], until: 30 });
    await page.evaluate(() => window.ichiTest.release());
    await clickName(page, 'end');
    const after = await page.evaluate(() => ({
      ended: window.ichiTest.ended(),
      timer: window.ichiTest.timerArmed(),
      depth: window.ichiTest.depth(),
      notice: !document.getElementById('ended').hidden,
      text: document.getElementById('ended-title').textContent,
    }));
    c.eq(after, { ended: true, timer: false, depth: 0, notice: true, text: 'プログラムを終了しました。' }, '終了 during a run');
    const clock = await clockText(page);
    // Keys still reach the page, but nothing answers them.
    await page.keyboard.press('PageDown');
    await page.keyboard.press('Escape');
    c.eq([await clockText(page), await page.evaluate(() => window.ichiTest.timerArmed())], [clock, false], 'after 終了: nothing moves');
    await page.click('#restart');
    await page.waitForFunction(() => !window.ichiTest.ended() && document.getElementById('ended').hidden);
    c.eq(await clockText(page), '0', 'started again: the clock shows 0');
    checkPoints(c, await shot(page), startView.points, 'started again');
    await runTo(page, { scenario: 'a1', boxes: ['sen'] });
    checkPoints(c, await shot(page), [{ what: "A's line again", x: onPanel(270, 240)[0], y: onPanel(270, 240)[1], rgb: 'ink', tolerance: 60 }], 'a run after starting again');
    c.eq(await page.errors(), [], '終了: no script errors');
    await page.close();
  }

  {
    // At ratio 2 the start screen holds at the same window points, canvases
    // have twice the pixels, and straight lines stay crisp: the 30-minute grid
    // line (2 px at x = 220) covers exactly 4 device columns of pure green.
    const page = await openPage(browser, html, { deviceScaleFactor: 2 });
    const img = await shot(page);
    checkPoints(c, img, startView.points, 'ratio 2');
    const sizes = await page.$$eval('canvas', (cs) => cs.map((e) => [e.width, e.height]));
    c.eq(sizes, [[1884, 1210], [1050, 1018], [1050, 1018]], 'canvas backing stores at ratio 2');
    const row = (300 + 50) * 2;
    const cols = [];
    for (let x = (220 + 410) * 2 - 1; x <= (220 + 410) * 2 + 4; x++) cols.push(hexOf(img.device(x, row)));
    c.eq(cols, ['#FFFFC0', '#008000', '#008000', '#008000', '#008000', '#FFFFC0'], 'the 30-minute grid line at ratio 2');
    await page.close();
  }

  {
    // A's line at ratio 2 falls one device pixel per device row: its left
    // edge steps evenly, with no jog where one minute's stroke meets the
    // next (smoothed edges blended twice there read darker).
    const page = await openPage(browser, html, { deviceScaleFactor: 2 });
    await runTo(page, { scenario: 'a1', boxes: ['sen'], speed: '0' });
    const img = await shot(page);
    for (const dark of [64, 128]) {
      let prev = null, even = 0, rows = 0;
      // Panel rows 60-420; the line runs through x = y + 30 there.
      for (let py = (50 + 60) * 2; py <= (50 + 420) * 2; py++) {
        const centre = Math.floor((py / 2 - 50 + 30 + 410) * 2);
        let left = null;
        for (let px = centre - 20; px <= centre + 20 && left === null; px++)
          if (img.device(px, py).every((v) => v < dark)) left = px;
        if (prev !== null && left !== null) {
          rows++;
          if (left - prev === 1) even++;
        }
        prev = left;
      }
      c.check(rows > 700 && even >= 0.95 * rows, `ratio 2, darker than ${dark}: ${even} of ${rows} rows of A's line step one device pixel`);
    }
    await page.close();
  }

  {
    // A browser window twice the size: the stage fills it at scale 2. A wider
    // one: scale 1, centred, whole.
    for (const [w, h, s, left, top] of [[1884, 1210, 2, 0, 0], [1200, 605, 1, 129, 0], [942, 1000, 1, 0, 197.5], [471, 302.5, 0.5, 0, 0]]) {
      const page = await openPage(browser, html, { width: w, height: Math.floor(h) });
      const r = await page.$eval('#stage', (e) => {
        const b = e.getBoundingClientRect();
        return [b.left, b.top, b.width, b.height];
      });
      const want = [left, Math.floor(h) === h ? top : 0, 942 * s, 605 * s];
      c.check(r.every((v, i) => Math.abs(v - want[i]) <= 1), `window ${w}x${h}: stage at ${r}, expected ${want}`);
      if (s === 2) {
        const img = await shot(page);
        for (const p of startView.points) {
          const got = img.device(left + Math.floor((p.x + 0.5) * s), top + Math.floor((p.y + 0.5) * s));
          c.check(far(got, rgbOf(p.rgb)) <= (p.tolerance || 0), `scale 2: ${p.what} is ${hexOf(got)}, expected ${p.rgb}`);
        }
      }
      await page.close();
    }
  }
});
