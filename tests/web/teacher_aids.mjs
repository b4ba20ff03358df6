// The teacher's aids on the page: PageUp steps a manual run back a minute,
// whole, and 次 goes on again exactly as before; P holds every run with
// 「一時停止中」 beside the clock and no timer, and goes on; the colour,
// answers and finer grid switches from the menu, on and off again.
import { htmlPath, openPage, shot, suite, runTo, clickName, tick, setSpeed, clockText, onPanel, far, hexOf, rgbOf, decodePng } from './lib.mjs';

const html = htmlPath();
const BOXES = ['sen', 'iti', 'atai2', 'jikan', 'atai'];

const state = (page) =>
  page.evaluate(() => ({
    depth: window.ichiTest.depth(),
    minute: window.ichiTest.minute(),
    wait: window.ichiTest.waitKind(),
    timer: window.ichiTest.timerArmed(),
    pausedShown: !document.querySelector('#stage .paused').hidden,
  }));
const waitingAt = (page, m) => page.waitForFunction((m) => window.ichiTest.minute() === m && window.ichiTest.waitKind() === 'next', {}, m);
// Everything a pupil sees: the window's pixels and the boxes' texts.
const look = async (page) => ({
  png: (await shot(page)).png.toString('base64'),
  boxes: await page.$$eval('#stage input[type=text]', (ns) => ns.map((n) => [n.value, n.style.left, n.style.top])),
  next: await page.$eval('[data-name="tugihe"]', (e) => e.disabled),
});
// The same, but for the smoothing of a graph line where a step back painted
// it again in part, which the engines smooth a few levels apart (a clip
// through a line would make it tens of levels).
function same(a, b) {
  if (JSON.stringify(a.boxes) !== JSON.stringify(b.boxes) || a.next !== b.next) return false;
  const x = decodePng(Buffer.from(a.png, 'base64')), y = decodePng(Buffer.from(b.png, 'base64'));
  if (x.width !== y.width || x.height !== y.height) return false;
  for (let i = 0; i < x.data.length; i++) if (Math.abs(x.data[i] - y.data[i]) > 8) return false;
  return true;
}

async function menuPick(page, id) {
  await page.mouse.click(600, 100, { button: 'right' });
  await page.waitForFunction(() => !document.getElementById('menu').hidden);
  await page.click(`#menu [data-id="${id}"]`);
}

await suite('teacher aids', async (c, browser) => {
  {
    // PageUp in a manual run waiting on 次: the minute before, all of it.
    const page = await openPage(browser, html);
    await tick(page, BOXES);
    await setSpeed(page, '10');
    await clickName(page, 'a2');
    await waitingAt(page, 1);
    // (Keys would bring up the clicked button's focus ring: no focus.)
    await page.evaluate(() => document.activeElement.blur());
    const at1 = await look(page);
    await page.keyboard.press('PageUp');
    c.eq((await state(page)).minute, 1, 'PageUp at the first minute does nothing');
    c.check(same(await look(page), at1), 'at the first minute the window stays as it is');
    await page.keyboard.press('PageDown');
    await waitingAt(page, 2);
    const at2 = await look(page);
    await page.keyboard.press('PageDown');
    await waitingAt(page, 3);
    const at3 = await look(page);
    c.check(!same(at2, at3), 'minutes 2 and 3 look different');
    await page.keyboard.press('PageUp');
    await waitingAt(page, 2);
    c.eq(await clockText(page), ' 2', 'PageUp: the clock shows minute 2 again');
    c.check(same(await look(page), at2), 'PageUp: the window is as it was at minute 2, pixel for pixel');
    await page.keyboard.press('PageUp');
    await waitingAt(page, 1);
    c.check(same(await look(page), at1), 'PageUp again: as at minute 1');
    await page.keyboard.press('PageDown');
    await waitingAt(page, 2);
    c.check(same(await look(page), at2), '次 after stepping back: minute 2 as before');
    await clickName(page, 'tugihe');
    await waitingAt(page, 3);
    c.check(same(await look(page), at3), '次 again: minute 3 as before');
    // A held PageUp steps once.
    await page.keyboard.down('PageUp');
    await waitingAt(page, 2);
    await page.keyboard.down('PageUp'); // auto-repeat
    c.eq((await state(page)).minute, 2, 'a key repeat of PageUp does not step again');
    await page.keyboard.up('PageUp');
    await page.keyboard.press('Escape');
    c.eq(await page.errors(), [], 'step back: no script errors');
    await page.close();
  }

  {
    // With the colours and the answers on, a step back takes back what the
    // minute wrote: A and the bus meet at 16 分, and at minute 15 again
    // neither the crossing nor minute 16's ranges are written.
    const page = await openPage(browser, html);
    await menuPick(page, 'colour');
    await menuPick(page, 'answers');
    await tick(page, BOXES);
    await setSpeed(page, '10');
    await clickName(page, 'abus2');
    await waitingAt(page, 1);
    for (let m = 2; m <= 15; m++) {
      await page.keyboard.press('PageDown');
      await waitingAt(page, m);
    }
    await page.evaluate(() => document.activeElement.blur());
    const at15 = await look(page);
    const written15 = await page.evaluate(() => window.ichiTest.printed());
    await page.keyboard.press('PageDown');
    await waitingAt(page, 16);
    const written16 = await page.evaluate(() => window.ichiTest.printed());
    c.check(written16.some((t) => /16 分・/.test(t)) && !written15.some((t) => /16 分・/.test(t)), 'answers: the crossing at 16 分 written at minute 16 only');
    await page.keyboard.press('PageUp');
    await waitingAt(page, 15);
    c.eq(await page.evaluate(() => window.ichiTest.printed()), written15, 'answers on, PageUp: the texts of minute 15');
    c.check(same(await look(page), at15), 'answers on, PageUp: the window as at minute 15');
    await page.close();
  }

  {
    // In an automatic run PageUp does nothing.
    const page = await openPage(browser, html);
    await runTo(page, { scenario: 'a1', boxes: ['sen'], until: 10 });
    await page.evaluate(() => document.activeElement.blur());
    const before = await look(page);
    await page.keyboard.press('PageUp');
    c.eq([(await state(page)).minute, await clockText(page)], [10, ' 10'], 'PageUp in an automatic run: still minute 10');
    c.check(same(await look(page), before), 'PageUp in an automatic run changes nothing');
    await page.close();
  }

  {
    // P holds an automatic run inside its pause: no timer, 「一時停止中」
    // beside the clock; P again goes on to the end.
    const page = await openPage(browser, html);
    await runTo(page, { scenario: 'a1', boxes: ['sen'], until: 20, speed: '50' });
    await page.keyboard.press('p');
    const held = await state(page);
    c.eq([held.minute, held.wait, held.pausedShown], [20, 'paused', true], 'P: held at minute 20, 「一時停止中」 shown');
    // The page's own hold for tests lets go: only P now keeps it still.
    await page.evaluate(() => window.ichiTest.release());
    c.eq((await state(page)).timer, false, 'while paused no timer is armed');
    const label = await page.$eval('#stage .paused', (e) => [e.textContent, e.getBoundingClientRect().left > document.querySelector('[data-name="Text1"]').getBoundingClientRect().right]);
    c.eq(label, ['一時停止中', true], 'the label says 一時停止中, right of the clock');
    c.eq(await clockText(page), ' 20', 'the clock stays at 20');
    await page.keyboard.press('p');
    const going = await state(page);
    c.eq([going.wait, going.timer, going.pausedShown], ['tick', true, false], 'P again: the pause goes on, its timer armed, the label gone');
    await page.waitForFunction(() => window.ichiTest.depth() === 0);
    c.eq(await clockText(page), ' 80', 'the run went on to its end');

    // P with nothing running does nothing; typed into the speed box it is a letter.
    await page.keyboard.press('p');
    c.eq((await state(page)).pausedShown, false, 'P with no run: not paused');
    await page.focus('[data-name="Combo1"]');
    await page.keyboard.press('p');
    c.check((await page.$eval('[data-name="Combo1"]', (e) => e.value)).endsWith('p'), 'P in the speed box is typed');
    c.eq(await page.errors(), [], 'pause: no script errors');
    await page.close();
  }

  {
    // P in a manual run waiting on 次, then Esc ends it, paused or not.
    const page = await openPage(browser, html);
    await tick(page, ['sen']);
    await setSpeed(page, '10');
    await clickName(page, 'a2');
    await waitingAt(page, 1);
    await menuPick(page, 'pause');
    c.eq([(await state(page)).wait, (await state(page)).pausedShown], ['paused', true], 'the menu\'s 一時停止 holds the manual run');
    // A click acts at once while paused: 初期画面 clears the graph, and the
    // runs stay held.
    const minute1 = onPanel(72, 42); // on A's line from (70, 40) to (75, 45)
    c.check(far((await shot(page)).at(...minute1), [0, 0, 0]) <= 60, "A's line at minute 1 before 初期画面");
    await clickName(page, 'syoki');
    c.eq(hexOf((await shot(page)).at(...minute1)), '#FFFFC0', '初期画面 while paused clears the graph');
    const still = await state(page);
    c.eq([still.depth, still.wait, still.timer, still.pausedShown], [1, 'paused', false, true], 'after the click the run is still held');
    await page.keyboard.press('Escape');
    const after = await state(page);
    c.eq([after.depth, after.timer, after.pausedShown], [0, false, false], 'Esc while paused ends every run');
    c.eq(await page.errors(), [], 'manual pause: no script errors');
    await page.close();
  }

  {
    // The switches, on and off again from the menu, over a finished run.
    const page = await openPage(browser, html);
    await runTo(page, { scenario: 'abus1', boxes: ['sen'] });
    const plain = await shot(page);
    const aLine = onPanel(195, 165); // A's line at minute 25 (y = −50x + 4000: 2750 m)
    const fine = onPanel(95, 390); // minute 5, 500 m: between the grid's lines
    c.check(far(plain.at(...aLine), [0, 0, 0]) <= 60, `A's line is black at first (${hexOf(plain.at(...aLine))})`);
    c.eq(hexOf(plain.at(...fine)), '#FFFFC0', 'no finer grid at first');

    await menuPick(page, 'colour');
    const coloured = await shot(page);
    const a = coloured.at(...aLine);
    c.check(far(a, [0, 0, 0]) > 80 && far(a, rgbOf('#FFFFC0')) > 80, `coloured: A's line has a colour (${hexOf(a)})`);
    c.check((await page.evaluate(() => window.ichiTest.printed())).includes('Ａさん'), 'coloured: the key names Ａさん');
    await menuPick(page, 'colour');
    c.check(far((await shot(page)).at(...aLine), [0, 0, 0]) <= 60, 'colour off: A\'s line black again');

    await menuPick(page, 'fineGrid');
    const g = (await shot(page)).at(...fine);
    c.check(far(g, rgbOf('#FFFFC0')) > 20 && far(g, rgbOf('#008000')) > 60, `finer grid: a light line at 5 min (${hexOf(g)})`);
    await menuPick(page, 'fineGrid');
    c.eq(hexOf((await shot(page)).at(...fine)), '#FFFFC0', 'finer grid off: paper again');

    await menuPick(page, 'answers');
    const printed = await page.evaluate(() => window.ichiTest.printed());
    c.check(printed.includes('y = −50x + 4000（0 ≦ x ≦ 80）'), "answers: A's equation with its range");
    c.check(printed.includes('40 分・2000 m'), 'answers: where A meets the bus coming back, at 40 分・2000 m');
    await page.mouse.click(600, 100, { button: 'right' });
    await page.waitForFunction(() => !document.getElementById('menu').hidden);
    const ticks = await page.$$eval('#menu [role="menuitemcheckbox"]', (ns) => ns.map((n) => [n.dataset.id, n.getAttribute('aria-checked')]));
    c.eq(
      ticks,
      [['colour', 'false'], ['answers', 'true'], ['fineGrid', 'false'], ['predict', 'false'], ['comparePrediction', 'false']],
      'the menu ticks the answers switch only',
    );
    await page.keyboard.press('Escape');
    // Every character the switches write has its glyph in the page's face.
    const missing = await page.evaluate(() => {
      const all = window.ichiTest.printed().join('') + [...document.querySelectorAll('#menu .item')].map((n) => n.textContent).join('');
      const regular = ICHI_FACES.find((f) => f.weight === 'normal');
      return [...new Set(all)].filter((ch) => ch.trim() && !regular.chars.includes(ch)).join('');
    });
    c.eq(missing, '', 'characters of the answers and the menu without a glyph in the regular face');
    await menuPick(page, 'answers');
    c.check(!(await page.evaluate(() => window.ichiTest.printed())).some((t) => /分・/.test(t)), 'answers off: no crossing written');
    // (The menu gives the focus back to the panel, and after keys Chromium
    // shows its ring: the switches are compared, not the focus.)
    await page.evaluate(() => document.activeElement.blur());
    c.check(plain.png.equals((await shot(page)).png), 'all off: the window is as it was, pixel for pixel');
    c.eq(await page.errors(), [], 'switches: no script errors');
    await page.close();
  }
});
