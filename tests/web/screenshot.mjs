// Saves screenshots of the page for a person to look at:
//   node screenshot.mjs PAGE.html OUTDIR [scenario boxes...]
// start.png at 942 x 605, start@2x.png at device scale 2, and with a
// scenario (e.g. a1 sen iti atai2 jikan atai) run.png at its end.
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launch, openPage, htmlPath, clickName, tick, setSpeed } from './lib.mjs';

const html = htmlPath();
const outDir = process.argv[3] || '.';
const [scenario, ...boxes] = process.argv.slice(4);
mkdirSync(outDir, { recursive: true });
const browser = await launch();
try {
  for (const [file, dpr] of [['start.png', 1], ['start@2x.png', 2]]) {
    const page = await openPage(browser, html, { deviceScaleFactor: dpr });
    writeFileSync(join(outDir, file), await page.screenshot());
    const errors = await page.errors();
    if (errors.length) console.log('page errors:', errors);
    await page.close();
  }
  if (scenario) {
    for (const [file, dpr] of [['run.png', 1], ['run@2x.png', 2]]) {
      const page = await openPage(browser, html, { deviceScaleFactor: dpr });
      await tick(page, boxes);
      await setSpeed(page, '10');
      await page.evaluate(() => window.ichiTest.holdAt(40));
      await clickName(page, scenario);
      await page.waitForFunction(() => window.ichiTest.held() || window.ichiTest.depth() === 0);
      writeFileSync(join(outDir, file), await page.screenshot());
      await page.close();
    }
  }
} finally {
  await browser.close();
}
