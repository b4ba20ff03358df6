// Every view of the shared table of what a pupil sees, on the page at the
// window's own size: the same points and colours as on the desktop.
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { htmlPath, openPage, shot, runTo, checkPoints, suite, readJson, rgbOf, hexOf, far } from './lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const table = readJson(process.env.ICHI_PUPIL_VIEW || join(here, '..', 'shared', 'pupil_view.json'));
const html = htmlPath();

// Areas: some pixel of the colour (a label's text, an axis number), or every
// pixel of it (paper clear of any line).
function checkAreas(c, img, areas, label) {
  for (const a of areas || []) {
    const every = a.every !== undefined;
    const name = every ? a.every : a.some;
    const want = rgbOf(name === 'ink' ? '#000000' : name);
    let matching = 0, odd = null;
    for (let y = a.y; y < a.y + a.h; y++)
      for (let x = a.x; x < a.x + a.w; x++) {
        const got = img.at(x, y);
        if (far(got, want) <= (a.tolerance || 0)) matching++;
        else if (!odd) odd = [x, y, hexOf(got)];
      }
    if (every) c.check(matching === a.w * a.h, `${label}: ${a.what}: (${odd}) is not ${name}`);
    else c.check(matching > 0, `${label}: ${a.what}: no pixel of ${name} in (${a.x}, ${a.y}, ${a.w} x ${a.h})`);
  }
}

await suite('pupil view', async (c, browser) => {
  c.check(table.views.length > 0, 'the table has views');
  for (const v of table.views) {
    const page = await openPage(browser, html);
    if (v.scenario) await runTo(page, { scenario: v.scenario, boxes: v.boxes, until: v.until });
    const img = await shot(page);
    checkPoints(c, img, v.points, v.name);
    checkAreas(c, img, v.areas, v.name);
    c.eq(await page.errors(), [], `${v.name}: no script errors`);
    await page.close();
  }
});
