// The pupils' predictions on the page, from what it shows: presses of the
// mouse and taps of a finger set points where they were, snapped, dashed in
// their own colour; the line stays through a run and 初期画面; 予想と比べる
// writes the comparison once the pair's lines are drawn; a class of 40
// pasted links lies over the graph with its table, and bad lines get
// messages by their numbers; a pupil's link opened shows its prediction;
// the blank graph prints them.
import { htmlPath, openPage, shot, suite, runTo, clickName, onPanel, far, rgbOf, hexOf, chooseFromMenu } from './lib.mjs';

const html = htmlPath();
const PREDICTED = rgbOf('#CC79A7');
const CLASS = rgbOf('#E0AFCA');

const prediction = (page) => page.evaluate(() => window.ichiTest.prediction());
const predictedAt = (img, x, y) => far(img.at(...onPanel(x, y)), PREDICTED) <= 8;
const click = (page, x, y) => page.mouse.click(...onPanel(x, y));
const predicted = (link) => link.slice(link.indexOf('&predict=1.') + 20);

await suite('predictions', async (c, browser) => {
  {
    const page = await openPage(browser, html);
    c.eq(await page.$eval('#stage .predict-note', (e) => e.hidden), true, 'no note before the menu is used');
    await chooseFromMenu(page, 'predict');
    c.eq(await page.$eval('#stage .predict-note', (e) => (e.hidden ? '' : e.textContent)), '予想を描いています（Y で終わる）', 'the note while drawing');
    // Off the points by a pixel: 10 分・3990 m and 50 分・0 m; the last press ends the line.
    await click(page, 122, 41);
    await click(page, 318, 440);
    await click(page, 319, 441);
    c.eq(predicted((await prediction(page)).link), '10_3990-50_0', 'the mouse presses, snapped');
    let img = await shot(page);
    for (const [x, y] of [[120, 41], [320, 440]]) c.check(predictedAt(img, x, y), `a dot at (${x}, ${y}): ${hexOf(img.at(...onPanel(x, y)))}`);
    // Dashed: along the line both the colour and the paper.
    let on = 0, paper = 0;
    for (let i = 0; i <= 160; i++) {
      const got = img.at(...onPanel(130 + i, 61 + 2 * i));
      if (far(got, PREDICTED) <= 8) on++;
      else if (far(got, rgbOf('#FFFFC0')) <= 8) paper++;
    }
    c.check(on > 20 && paper > 20, `dashes along the line: ${on} on, ${paper} paper`);
    // A second line by keys: Backspace takes its last point off.
    await click(page, 170, 240);
    await click(page, 270, 140);
    await page.keyboard.press('Backspace');
    await click(page, 370, 240);
    await page.keyboard.press('Enter');
    c.eq(predicted((await prediction(page)).link), '10_3990-50_0.20_2000-60_2000', 'Backspace and Enter');
    await page.keyboard.press('y');
    c.eq((await prediction(page)).drawing, false, 'Y ends drawing');

    // The lines stay through a run and 初期画面; the real line lies over them.
    await runTo(page, { scenario: 'a1', boxes: ['sen'], speed: '0' });
    img = await shot(page);
    c.check(predictedAt(img, 170, 240), 'after the run, the dot at 20 分');
    c.eq(hexOf(img.at(...onPanel(270, 240))), '#000000', "A's line over the prediction at 40 分・2000 m");
    await clickName(page, 'syoki');
    img = await shot(page);
    c.check(predictedAt(img, 120, 41) && predictedAt(img, 370, 240), 'after 初期画面, the dots');
    // The blank graph to print: the grid and the predictions, no real line.
    const blank = await page.evaluate(() => {
      const ctx = window.IchiExport.canvasOf(1, { paper: '#FFFFFF', blank: true }).getContext('2d');
      const px = (x, y) => [...ctx.getImageData(x, y, 1, 1).data.slice(0, 3)];
      return { dot: px(120, 41), line: px(180, 150) };
    });
    c.check(far(blank.dot, PREDICTED) <= 8, `the blank graph has the dot at 10 分 (${hexOf(blank.dot)})`);
    c.eq(hexOf(blank.line), '#FFFFFF', "the blank graph has no A's line");
    await chooseFromMenu(page, 'clearPrediction');
    c.eq((await prediction(page)).link, '', '予想を消す');
    await page.close();
  }
  {
    // A finger's taps, and the comparison after a pair run.
    const page = await openPage(browser, html, { hasTouch: true });
    await chooseFromMenu(page, 'predict');
    for (const [x, y] of [[70, 40], [470, 440]]) await page.touchscreen.tap(...onPanel(x, y));
    await page.keyboard.press('Enter');
    for (const [x, y] of [[121, 39], [320, 440]]) await page.touchscreen.tap(...onPanel(x, y));
    await page.keyboard.press('Enter');
    c.eq(predicted((await prediction(page)).link), '0_4000-80_0.10_4000-50_0', 'the taps, snapped');
    c.eq(await page.evaluate(() => window.visualViewport.scale), 1, 'no zoom');
    await chooseFromMenu(page, 'predict');
    await chooseFromMenu(page, 'comparePrediction');
    c.eq(await page.$eval('#compare', (e) => e.textContent), 'まだ線がありません', 'before the run');
    await runTo(page, { scenario: 'ab1', boxes: ['sen'], speed: '0' });
    c.eq(await page.$eval('#compare', (e) => e.textContent), '① 予想 20 分・3000 m → 実際 30 分・2500 m（10 分・500 m のちがい）', 'after the pair run');
    const link = (await prediction(page)).link;

    // 40 pupils' links, a line that is none and a link of a foreign key.
    const lines = [];
    for (let i = 0; i < 40; i++) lines.push('https://school.example/ichi.html' + link);
    lines.push('こんにちは', '#predict=1.00000000.0_0-80_4000');
    await chooseFromMenu(page, 'clearPrediction');
    await chooseFromMenu(page, 'classPredictions');
    await page.$eval('#class-input', (e, t) => (e.value = t), lines.join('\n'));
    await page.click('#class-overlay');
    const result = (await page.$eval('#class-result', (e) => e.textContent)).split('\n');
    c.eq(result[0], '40 人の予想を重ねました', 'the count');
    c.check(result.includes('20 分ごろ　40'), `the table: ${result.join(' | ')}`);
    c.eq(result[result.length - 2], '41 行目：予想のリンクではありません', 'a line that is no link');
    c.check(/^42 行目：/.test(result[result.length - 1]), `a link of another problem: ${result[result.length - 1]}`);
    await page.click('#class-close');
    const img = await shot(page);
    let light = 0;
    for (let i = 0; i <= 100; i++) if (far(img.at(...onPanel(130 + i, 60 + 2 * i)), CLASS) <= 12) light++;
    c.check(light > 10, `the class's lines thin and light over the graph (${light})`);
    await page.close();

    // The pupil's link opened in a tab of its own (WebKit's driver holds one page at a time): the problem and the prediction.
    {
      const other = await openPage(browser, html);
      await other.evaluate((l) => (location.hash = l), link);
      await other.waitForFunction(() => window.ichiTest.prediction().link !== '');
      c.eq(predicted((await prediction(other)).link), '0_4000-80_0.10_4000-50_0', 'a link opened shows its prediction');
      c.check(predictedAt(await shot(other), 120, 40), 'its dot at 10 分・4000 m');
      await other.close();
    }
  }
});
