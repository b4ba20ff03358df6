// Input as pupils give it: a manual run stepped by clicks, taps and PageDown
// (held keys and quick double presses count once), Esc, the speed box's list
// and the speed texts a pupil may type.
import { htmlPath, openPage, skipCheck, shot, checkPoints, suite, onPanel, clickName, tick, setSpeed, clockText } from './lib.mjs';

const html = htmlPath();
const ink = (what, x, y) => ({ what, x: onPanel(x, y)[0], y: onPanel(x, y)[1], rgb: 'ink', tolerance: 60 });
const paper = (what, x, y) => ({ what, x: onPanel(x, y)[0], y: onPanel(x, y)[1], rgb: '#FFFFC0' });

const nextDisabled = (page) => page.$eval('[data-name="tugihe"]', (e) => e.getAttribute('aria-disabled') === 'true');
const state = (page) => page.evaluate(() => [window.ichiTest.minute(), window.ichiTest.waitKind()]);
const waitingAt = (page, m) =>
  page.waitForFunction((m) => window.ichiTest.minute() === m && window.ichiTest.waitKind() === 'next', {}, m);

await suite('input', async (c, browser) => {
  {
    const page = await openPage(browser, html, { hasTouch: true });
    await tick(page, ['sen']);
    await setSpeed(page, '10');
    c.eq(await nextDisabled(page), true, '次 disabled before the run');
    await clickName(page, 'a2');
    // The first press is awaited after minute 1.
    await waitingAt(page, 1);
    c.eq([await clockText(page), await nextDisabled(page)], [' 1', false], 'waiting after minute 1: clock, 次 enabled');

    await page.evaluate(() => window.ichiTest.holdAt(2));
    await clickName(page, 'tugihe');
    await page.waitForFunction(() => window.ichiTest.held());
    c.eq([await nextDisabled(page), ...(await state(page))], [true, 2, 'tick'], 'a click on 次 disables it');
    await page.evaluate(() => window.ichiTest.release());
    await waitingAt(page, 2);
    c.eq(await clockText(page), ' 2', 'one click: one minute');

    await page.keyboard.press('PageDown');
    await waitingAt(page, 3);
    c.eq(await clockText(page), ' 3', 'PageDown: one minute');

    // A held key: the first press counts, its repeats do not.
    await page.evaluate(() => {
      window.__repeats = [];
      document.addEventListener('keydown', (e) => window.__repeats.push(e.repeat), true);
    });
    await page.keyboard.down('PageDown');
    await waitingAt(page, 4);
    await page.keyboard.down('PageDown'); // auto-repeat, while 次 is enabled again
    const repeats = await page.evaluate(() => window.__repeats);
    let m = 4;
    if (repeats.length === 2 && repeats[1]) c.eq(await state(page), [m, 'next'], 'a key repeat does not press 次');
    else {
      skipCheck(page, 'a key repeat from the engine', `its driver sends a held key's presses as ${JSON.stringify(repeats)}`);
      // A driver that sends the second press as a new one: that one steps.
      if (repeats.length === 2) await waitingAt(page, ++m);
    }
    await page.keyboard.up('PageDown');
    // A repeat as the engine would send it reaches the page and is ignored.
    await page.evaluate(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'PageDown', repeat: true, bubbles: true })));
    c.eq(await state(page), [m, 'next'], 'a keydown marked as a repeat does not press 次');

    // Two quick clicks: the second finds 次 disabled (the run is held in the
    // minute's pause meanwhile, however slow the machine).
    const box = await page.$eval('[data-name="tugihe"]', (e) => {
      const r = e.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await page.evaluate((m) => window.ichiTest.holdAt(m), m + 1);
    await page.mouse.click(box[0], box[1], { clickCount: 2 });
    await page.waitForFunction(() => window.ichiTest.held());
    await page.evaluate(() => window.ichiTest.release());
    await waitingAt(page, ++m);
    c.eq(await state(page), [m, 'next'], 'a double click is one step');

    // A finger's tap.
    await page.evaluate(() => {
      window.__touches = 0;
      document.addEventListener('touchstart', () => window.__touches++, true);
    });
    await page.touchscreen.tap(box[0], box[1]);
    await waitingAt(page, ++m);
    c.eq(await state(page), [m, 'next'], 'a tap is one step');
    const touches = await page.evaluate(() => window.__touches);
    if (touches) c.eq(touches, 1, 'the tap came as one touch');
    else skipCheck(page, 'a tap as a touch', 'this build of the engine has no touch events: the tap came as a mouse click');
    c.eq(await page.evaluate(() => [document.scrollingElement.scrollTop, window.visualViewport.scale]), [0, 1], 'no scroll, no zoom');

    checkPoints(c, await shot(page), [ink("A's line at minute 5", 95, 65), paper(`nothing at minute ${m + 2}`, 111 + 5 * (m - 6), 86 + 5 * (m - 6))], `a2 at minute ${m}`);

    // Esc stops the run where it is: the picture stays, 次 is disabled.
    await page.keyboard.press('Escape');
    c.eq(await page.evaluate(() => [window.ichiTest.depth(), window.ichiTest.timerArmed()]), [0, false], 'Esc: no run, no timer');
    c.eq(await nextDisabled(page), true, 'Esc: 次 disabled');
    checkPoints(c, await shot(page), [ink('the line stays', 95, 65)], 'after Esc');
    await page.keyboard.press('PageDown');
    c.eq(await state(page), [m, 'idle'], 'PageDown after Esc does nothing');
    c.eq(await page.errors(), [], 'no script errors');
    await page.close();
  }

  {
    // The speed box offers its list and takes what is typed.
    const page = await openPage(browser, html);
    const options = await page.$eval('.combo select', (s) => [...s.options].map((o) => o.value));
    c.eq(options, ['10', '50', '100', '150', '200', '250'], 'the speed list');
    await page.select('.combo select', '250');
    c.eq(await page.$eval('[data-name="Combo1"]', (e) => e.value), '250', 'picking 250 from the list');
    // Clicked into, its text selected, and typed over.
    await page.click('[data-name="Combo1"]');
    await page.$eval('[data-name="Combo1"]', (e) => e.select());
    await page.keyboard.type('5');
    c.eq(await page.$eval('[data-name="Combo1"]', (e) => e.value), '5', 'a typed 5 stays 5');
    // The same row picked again after typing: a list announces a pick only
    // when its selection changes, as a pupil's click on the row does.
    const pick = (v) =>
      page.$eval('.combo select', (s, v) => {
        const i = [...s.options].findIndex((o) => o.value === v);
        if (s.selectedIndex === i) return;
        s.selectedIndex = i;
        s.dispatchEvent(new Event('input', { bubbles: true }));
        s.dispatchEvent(new Event('change', { bubbles: true }));
      }, v);
    await pick('50');
    c.eq(await page.$eval('[data-name="Combo1"]', (e) => e.value), '50', 'picking 50');
    await page.click('[data-name="Combo1"]', { clickCount: 3 });
    await page.keyboard.type('77');
    await pick('50');
    c.eq(await page.$eval('[data-name="Combo1"]', (e) => e.value), '50', 'picking 50 again after typing 77');
    // A long speed shows whole, none of it under the drop button, typed or
    // picked; so do the value boxes' numbers.
    const whole = (name) => page.$eval(`[data-name="${name}"]`, (e) => [e.value, e.scrollWidth <= e.clientWidth]);
    for (const typed of ['10000', '99999', '123456']) {
      await page.click('[data-name="Combo1"]', { clickCount: 3 });
      await page.keyboard.type(typed);
      c.eq(await whole('Combo1'), [typed, true], `the typed speed ${typed} shows whole`);
    }
    await page.select('.combo select', '100');
    c.eq(await whole('Combo1'), ['100', true], 'a speed picked after a long one shows whole');
    c.eq(await page.$eval('[data-name="Combo1"]', (e) => e.style.fontSize), '13px', 'at its own size again');
    await page.evaluate(() => {
      Module.board.setText(2, ' 3550');
      Module.board.setText(3, ' 2000');
      Module.board.setText(1, ' 80');
    });
    for (const [name, text] of [['Text3', ' 3550'], ['Text4', ' 2000'], ['Text2', ' 80']])
      c.eq(await whole(name), [text, true], `${name} shows ${JSON.stringify(text)} whole`);
    await page.close();
  }

  {
    // Speed texts: the pause each gives, read at the first minute's end
    // (the run is held there, and stopped with Esc before the next text).
    const cases = [
      ['100', 100],
      [' 50x', 50],
      ['2.5', 2],
      ['3.5', 4],
      ['１５０', 150],
      ['\t200', 200],
      ['1e20', 2147483647],
    ];
    const page = await openPage(browser, html);
    for (const [text, ms] of cases) {
      await setSpeed(page, text);
      // The tick count held still from the click on: the wait's deadline
      // lies exactly the pause after it.
      await page.evaluate(() => {
        window.ichiTest.holdAt(0);
        window.ichiTest.freezeTick(1000);
      });
      await clickName(page, 'a1');
      await page.waitForFunction(() => window.ichiTest.held());
      const w = await page.evaluate(() => window.ichiTest.lastWait());
      c.eq((w.at - 1000) >>> 0, ms, `speed ${JSON.stringify(text)}: the pause in ms`);
      await page.keyboard.press('Escape');
      await page.evaluate(() => {
        window.ichiTest.freezeTick();
        window.ichiTest.release();
      });
    }
    // Text with no number: no pause at all, the whole run inside the click.
    for (const text of ['abc', '', '-', '.']) {
      await tick(page, ['sen']);
      await setSpeed(page, text);
      await clickName(page, 'a1');
      c.eq([await page.evaluate(() => window.ichiTest.depth()), await clockText(page)], [0, ' 80'], `speed ${JSON.stringify(text)}: the run is over at once`);
    }
    checkPoints(c, await shot(page), [ink("A's line at minute 40", 270, 240), ink("A's line at minute 75", 445, 415)], 'a run with no pause');
    c.eq(await page.errors(), [], 'speeds: no script errors');
    await page.close();
  }
});
