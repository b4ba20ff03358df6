// The pupils' predictions on the page, from what it shows: presses of the
// mouse and taps of a finger set points where they were, snapped, dashed in
// their own colour; the line stays through a run and 初期画面; 予想と比べる
// writes the comparison once the pair's lines are drawn; a class of 40
// pasted links lies over the graph with its table, and bad lines get
// messages by their numbers; a pupil's link opened shows its prediction;
// the blank graph prints them. While drawing, two fingers on the graph are
// the browser's (no point, nothing of theirs prevented, the page zooms) and
// a tap on a control presses it once; the arrow keys draw too.
import { htmlPath, openPage, shot, suite, runTo, clickName, onPanel, far, rgbOf, hexOf, chooseFromMenu, skipCheck } from './lib.mjs';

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
  {
    // While drawing, two fingers on the graph are the browser's: they set
    // no point, and the page prevents none of their events (what it did is
    // seen last, on the window), so that the browser zooms.
    const page = await openPage(browser, html, { hasTouch: true });
    await chooseFromMenu(page, 'predict');
    const chain = await page.$eval('#stage [data-name="gamen"]', (e) => {
      const out = [];
      for (let n = e; n; n = n.parentElement) out.push(getComputedStyle(n).touchAction);
      return out;
    });
    c.check(chain.every((a) => a === 'auto' || a === 'manipulation' || a.includes('pinch-zoom')), `every element from the graph up lets two fingers zoom: ${chain.join(', ')}`);
    await page.evaluate(() => {
      window.__seen = [];
      for (const type of ['touchstart', 'touchmove', 'touchend', 'pointerdown', 'pointermove', 'pointerup', 'mousedown', 'click'])
        window.addEventListener(type, (e) => window.__seen.push({ type, prevented: e.defaultPrevented, touches: e.touches ? e.touches.length : 0 }), { passive: true });
    });
    let refused = null;
    try {
      await page.touchscreen.pinch(...onPanel(270, 240), 20, 120);
    } catch (e) {
      refused = String(e.message || e).split('\n')[0];
    }
    const seen = await page.evaluate(() => window.__seen);
    if (refused || !seen.some((e) => e.touches === 2)) {
      const came = [...new Set(seen.map((e) => e.type))].join(' ') || 'nothing';
      skipCheck(page, 'two fingers on the graph while drawing', refused ? `its driver refused them: ${refused}` : `its driver sends no two touches at once (the page saw: ${came})`);
    } else {
      c.eq((await prediction(page)).link, '', 'two fingers on the graph set no point');
      c.eq(seen.filter((e) => e.prevented).map((e) => e.type), [], "the page prevents none of the fingers' events");
      const scale = await page.evaluate(() => window.visualViewport.scale);
      // Chromium takes the touch points into its own input, and zooms as a
      // touchscreen would; Firefox's driver hands them to the page alone.
      if (page.engine === 'chromium' || scale !== 1) c.check(scale > 1, `the browser zoomed (scale ${scale})`);
      else skipCheck(page, 'the browser zooming on two fingers', `its driver's touches reach the page but not the browser's zoom (scale ${scale})`);
    }
    await page.close();
  }
  {
    // A tap on a control while drawing presses it once: グラフ is ticked by
    // one click, and no point is set.
    const page = await openPage(browser, html, { hasTouch: true });
    await chooseFromMenu(page, 'predict');
    await page.evaluate(() => {
      window.__clicks = 0;
      window.__touches = 0;
      document.addEventListener('click', (e) => e.target.closest('[data-name="sen"]') && window.__clicks++, true);
      document.addEventListener('touchstart', () => window.__touches++, true);
    });
    const at = await page.$eval('[data-name="sen"]', (e) => {
      const r = e.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2, e.checked];
    });
    c.eq(at[2], false, 'グラフ unticked before');
    await page.touchscreen.tap(at[0], at[1]);
    await page.waitForFunction(() => window.__clicks > 0);
    // Anything more the tap would bring has come by the next frames.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const touched = await page.evaluate(() => window.__touches);
    const how = touched ? 'a tap' : 'a tap (its driver sends the finger as the mouse)';
    if (!touched) skipCheck(page, 'a tap on a control as a touch while drawing', 'this build of the engine has no touch events: the tap came as a mouse click');
    c.eq(await page.evaluate(() => [window.__clicks, document.querySelector('[data-name="sen"]').checked]), [1, true], `${how} on グラフ while drawing: one click, ticked`);
    c.eq((await prediction(page)).link, '', `${how} on a control sets no point`);
    // The keyboard draws through the same table: the arrows, Shift for 5 分 and 500 m.
    await page.keyboard.press('ArrowRight'); // the cursor at 0 分・0 m
    await page.keyboard.down('Shift');
    for (let i = 0; i < 2; i++) await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.up('Shift');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    c.eq(predicted((await prediction(page)).link), '10_490-11_490', 'the arrows and Enter draw a line');
    await page.close();
  }
});
