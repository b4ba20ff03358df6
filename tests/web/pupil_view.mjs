// Every view of the shared table of what a pupil sees, on the page at the
// window's own size: the same points and colours as on the desktop.
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { htmlPath, openPage, shot, runTo, checkPoints, suite, readJson } from './lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const table = readJson(process.env.ICHI_PUPIL_VIEW || join(here, '..', 'shared', 'pupil_view.json'));
const html = htmlPath();

await suite('pupil view', async (c, browser) => {
  c.check(table.views.length > 0, 'the table has views');
  for (const v of table.views) {
    const page = await openPage(browser, html);
    if (v.scenario) await runTo(page, { scenario: v.scenario, boxes: v.boxes, until: v.until });
    checkPoints(c, await shot(page), v.points, v.name);
    c.eq(await page.errors(), [], `${v.name}: no script errors`);
    await page.close();
  }
});
