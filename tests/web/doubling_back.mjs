// A line that doubles back, the twin of the desktop's: after 初期画面 at
// minute 40 of Ａさん the line goes back to minute 6 and then on over the same
// ground; there its smoothed edge must be the edge it has where it was drawn
// once, not blended twice.
import { htmlPath, openPage, shot, runTo, suite, onPanel, clickName, hexOf, far } from './lib.mjs';

const html = htmlPath();

await suite('doubling_back', async (c, browser) => {
  const page = await openPage(browser, html);
  await runTo(page, { scenario: 'a1', boxes: ['sen'], until: 39 });
  // Minute 40 shown for a minute of real time, so that the press falls inside its pause.
  await page.$eval('[data-name="Combo1"]', (e) => { e.value = '60000'; });
  await page.evaluate(() => window.ichiTest.release());
  await page.waitForFunction(() => window.ichiTest.minute() === 40 && window.ichiTest.waitKind() === 'tick');
  await clickName(page, 'syoki');
  await page.$eval('[data-name="Combo1"]', (e) => { e.value = '0'; });
  await page.evaluate(() => {
    window.ichiTest.setTickOffset(61000);
    window.ichiTest.release();
  });
  await page.waitForFunction(() => window.ichiTest.depth() === 0);
  const img = await shot(page);
  // Along a row across the line: at minute 25 (x 195, y 165) it was drawn
  // back and then on again, at minute 55 (345, 315) only on.
  const across = (x, y) => {
    const row = [];
    for (let dx = -7; dx <= 7; dx++) row.push(img.at(...onPanel(x + dx, y)));
    return row;
  };
  const once = across(345, 315), twice = across(195, 165);
  const text = (row) => row.map(hexOf).join(' ');
  c.check(hexOf(once[7]) === '#000000', `the line's middle is black: ${text(once)}`);
  c.check(once.some((p) => hexOf(p) !== '#000000' && hexOf(p) !== '#FFFFC0'), `the line has a smoothed edge: ${text(once)}`);
  // A browser smooths one long segment a level apart from many short ones;
  // blended twice, the edge is four levels darker.
  c.check(twice.every((p, i) => far(p, once[i]) <= 2),
    `where the line went back and on again (${text(twice)}), as where it went once (${text(once)})`);
  c.eq(await page.errors(), [], 'no script errors');
  await page.close();
});
