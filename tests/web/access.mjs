// The page by keyboard and screen reader: tab order, focus rings, 次 keeping
// the focus, the notice after 終了, the help on ？ and F1, and axe-core.
import { readFileSync, existsSync } from 'node:fs';
import { join } from 'node:path';
import { htmlPath, openPage, suite, clickName, setSpeed, shot } from './lib.mjs';

const html = htmlPath();
const active = (page) => page.evaluate(() => (document.activeElement ? document.activeElement.dataset.name || document.activeElement.id || document.activeElement.tagName : null));
// The pixels of a screenshot inside a box of window px.
function around(img, box) {
  const rows = [];
  const bottom = Math.min(img.height, Math.ceil((box.y + box.height) * img.dpr));
  const right = Math.min(img.width, Math.ceil((box.x + box.width) * img.dpr));
  for (let y = Math.floor(box.y * img.dpr); y < bottom; y++)
    for (let x = Math.floor(box.x * img.dpr); x < right; x++) rows.push(...img.device(x, y));
  return Buffer.from(rows);
}
const layoutOf = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._ichi_layout())));

function axeSource() {
  for (const dir of [process.env.ICHI_NODE_MODULES, new URL('./node_modules', import.meta.url).pathname].filter(Boolean)) {
    const p = join(dir, 'axe-core', 'axe.min.js');
    if (existsSync(p)) return readFileSync(p, 'utf8');
  }
  throw new Error('axe-core not installed (tests/web/package.json)');
}

// Runs axe-core on the page as it is: the rules it finds broken and the
// nodes they name, but for the contrast of the window's own captions and
// faces, which are its design.
async function axe(page) {
  await page.evaluate(axeSource());
  return page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    const stage = document.getElementById('stage');
    const ownColours = (v, n) => v.id === 'color-contrast' && stage.contains(document.querySelector(n.target.join(' ')));
    return r.violations
      .map((v) => ({ id: v.id, nodes: v.nodes.filter((n) => !ownColours(v, n)).map((n) => n.target.join(' ')) }))
      .filter((v) => v.nodes.length);
  });
}

await suite('access', async (c, browser) => {
  {
    // Tab from the start goes through the window's controls in the window's
    // order, then the help button, with no tabindex above 0 anywhere; each
    // stop shows a focus ring.
    const page = await openPage(browser, html);
    const L = await layoutOf(page);
    c.eq(await page.$$eval('[tabindex]', (es) => es.filter((e) => e.tabIndex > 0).length), 0, 'no tabindex above 0');
    // Each stop's surroundings with no focus, then as Tab focuses it.
    const unfocused = await shot(page);
    const stops = [];
    const ringless = [];
    for (let i = 0; i < L.focusOrder.length + 1; i++) {
      await page.keyboard.press('Tab');
      const name = await active(page);
      stops.push(name);
      const sel = name === 'help-button' ? '#help-button' : `[data-name="${name}"]`;
      const box = await page.$eval(sel, (e) => {
        const r = e.getBoundingClientRect();
        // A value box below the graph's drawing area is out of sight, as in the window.
        const clip = e.parentElement.classList.contains('clip') ? e.parentElement.getBoundingClientRect() : null;
        const shown = !clip || (r.top < clip.bottom && r.bottom > clip.top && r.left < clip.right && r.right > clip.left);
        return { x: Math.max(0, r.left - 4), y: Math.max(0, r.top - 4), width: r.width + 8, height: r.height + 8, shown };
      });
      if (box.shown && around(unfocused, box).equals(around(await shot(page), box))) ringless.push(name);
    }
    c.eq(stops, [...L.focusOrder, 'help-button'], 'the tab order');
    c.eq(ringless, [], 'stops whose focus shows no ring');
    // Focus does not scroll a value box into sight: it stays where the run puts it.
    const scrolled = await page.$$eval('#stage .clip', (cs) => cs.filter((e) => e.scrollTop || e.scrollLeft).map((e) => e.firstElementChild.dataset.name));
    c.eq(scrolled, [], 'value boxes scrolled into sight by the focus');
    await page.close();
  }

  {
    // A manual run stepped with Enter and Space on 次: the focus stays on 次,
    // and each press steps one minute, also after the pauses between.
    const page = await openPage(browser, html);
    await setSpeed(page, '10');
    await clickName(page, 'a2');
    const waitsForNext = () => page.waitForFunction(() => window.ichiTest.waitKind() === 'next');
    await waitsForNext();
    await page.focus('[data-name="tugihe"]');
    const seen = [];
    for (const key of ['Enter', 'Enter', 'Space', 'Enter', 'Space', 'Space']) {
      const before = await page.evaluate(() => window.ichiTest.minute());
      await page.keyboard.press(key);
      await page.waitForFunction((m) => window.ichiTest.minute() > m && window.ichiTest.waitKind() === 'next', {}, before);
      seen.push([key, (await page.evaluate(() => window.ichiTest.minute())) - before, await active(page)]);
    }
    c.eq(seen, ['Enter', 'Enter', 'Space', 'Enter', 'Space', 'Space'].map((k) => [k, 1, 'tugihe']), '次 by keyboard: one minute a press, the focus kept');
    // With a pause of a second after each step, a Space pressed in the
    // pause, while 次 is disabled, presses nothing: not 次, nor another
    // control; the next Enter after the pause steps again.
    await setSpeed(page, '1000');
    const before = await page.evaluate(() => window.ichiTest.minute());
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.ichiTest.waitKind() === 'tick');
    await page.keyboard.press('Space');
    const inPause = await page.evaluate(() => [window.ichiTest.waitKind(), document.querySelector('[data-name="tugihe"]').getAttribute('aria-disabled')]);
    await waitsForNext();
    const checked = await page.$$eval('#stage input[type=checkbox]', (es) => es.filter((e) => e.checked).length);
    c.eq([inPause, (await page.evaluate(() => window.ichiTest.minute())) - before, await active(page), checked], [['tick', 'true'], 1, 'tugihe', 0], 'Space in a pause presses nothing');
    await page.keyboard.press('Enter');
    await page.waitForFunction((m) => window.ichiTest.minute() === m + 2, {}, before);
    c.eq(await page.errors(), [], '次 by keyboard: no script errors');
    await page.close();
  }

  {
    // After 終了 the notice has the focus and keeps it: Tab goes round its
    // own controls, and the window behind takes no click.
    const page = await openPage(browser, html);
    await clickName(page, 'end');
    await page.waitForFunction(() => !document.getElementById('ended').hidden);
    c.eq(await active(page), 'restart', '終了: the notice has the focus');
    const inside = [];
    for (let i = 0; i < 6; i++) {
      await page.keyboard.press('Tab');
      inside.push(await page.evaluate(() => document.getElementById('ended').contains(document.activeElement)));
    }
    c.eq(inside, [true, true, true, true, true, true], '終了: Tab stays in the notice');
    const hit = await page.evaluate(() => {
      const b = document.querySelector('[data-name="a1"]').getBoundingClientRect();
      const e = document.elementFromPoint(b.left + b.width / 2, b.top + b.height / 2);
      return [document.getElementById('main').inert, document.getElementById('ended').contains(e)];
    });
    c.eq(hit, [true, true], '終了: the window behind is inert, the notice covers it');
    await page.close();
  }

  {
    // The help: ？ beside the title, clear of everything the window shows,
    // opens it; Esc closes it and the focus goes back; F1 opens it from any
    // control, the browser's own F1 prevented. Without the answers switched
    // on it gives no crossing minute. Every glyph is in the embedded face.
    const page = await openPage(browser, html);
    const L = await layoutOf(page);
    const q = await page.$eval('#help-button', (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.left, y: r.top, w: r.width, h: r.height, visible: getComputedStyle(e).visibility === 'visible' };
    });
    const meets = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    const windowItems = [...L.labels, ...L.shapes, ...L.buttons.filter((b) => b.in === 'window'), ...L.frames, L.panel, L.combo, ...L.checks.map((k) => ({ ...k, w: k.size, h: k.size })), ...L.texts.filter((t) => t.in === 'window')];
    c.check(q.visible && q.w >= 20 && q.h >= 20, `？ is visible and at least 20 px: ${JSON.stringify(q)}`);
    c.eq(windowItems.filter((r) => meets(q, r)).map((r) => r.name), [], '？ lies on nothing of the window');
    const label6 = L.labels.find((l) => l.name === 'Label6');
    c.check(q.x >= label6.x + label6.w && q.x - (label6.x + label6.w) < 20 && Math.abs(q.y + q.h / 2 - (label6.y + label6.h / 2)) < 4, '？ beside the title');

    const helpState = () =>
      page.evaluate(() => ({
        open: !document.getElementById('help').hidden,
        inDialog: document.getElementById('help').contains(document.activeElement),
        text: document.getElementById('help-text').textContent,
        inert: document.getElementById('main').inert,
      }));
    await page.click('#help-button');
    await page.waitForFunction(() => !document.getElementById('help').hidden);
    let h = await helpState();
    c.check(h.inDialog && h.inert, 'the help has the focus and the window behind is inert');
    for (const m of ['使い方 — １次関数の利用', '4000 m', '10 分遅れて', '横軸は時間（分）、縦軸は', '傾き', 'F1', '交わる点'])
      c.check(h.text.includes(m), `the help says ${m}`);
    for (const m of ['30 分', '16 分', '40 分', '64 分', '10 分から', 'たての軸', 'かたむき'])
      c.check(!h.text.includes(m), `the help does not say ${m}`);
    const missing = await page.evaluate(() => {
      const all = [...new Set(document.getElementById('help').textContent)].filter((ch) => ch.trim());
      // The help is set in the regular face, its headings made bold from it.
      return all.filter((ch) => !ICHI_FACES.find((f) => f.weight === 'normal').chars.includes(ch)).join('');
    });
    c.eq(missing, '', 'help characters without a glyph in the regular face');
    const kept = [];
    for (const k of ['Tab', 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab']) {
      if (k === 'Shift+Tab') {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      } else await page.keyboard.press('Tab');
      kept.push(await page.evaluate(() => document.getElementById('help').contains(document.activeElement)));
    }
    c.eq(kept, [true, true, true, true, true], 'Tab and Shift+Tab stay in the help');
    const violations = await axe(page);
    c.eq(violations, [], 'axe-core with the help open');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('help').hidden);
    c.eq([await active(page), await page.evaluate(() => document.getElementById('main').inert)], ['help-button', false], 'Esc closes the help, the focus back on ？');

    await page.focus('[data-name="Combo1"]');
    const prevented = await page.evaluate(() => {
      let seen = null;
      window.addEventListener('keydown', (e) => (seen = e.defaultPrevented), { once: true });
      document.activeElement.dispatchEvent(new KeyboardEvent('keydown', { key: 'F1', bubbles: true, cancelable: true }));
      return seen;
    });
    h = await helpState();
    c.eq([prevented, h.open, h.inDialog], [true, true, true], 'F1 on the speed box opens the help, default prevented');
    await page.keyboard.press('Escape');
    c.eq(await active(page), 'Combo1', 'Esc: the focus back where F1 was pressed');
    // During a manual run, Esc in the help closes the help and leaves the
    // run waiting for 次; PageDown there presses nothing.
    await setSpeed(page, '10');
    await clickName(page, 'a2');
    await page.waitForFunction(() => window.ichiTest.waitKind() === 'next');
    const minute = await page.evaluate(() => window.ichiTest.minute());
    await page.keyboard.press('F1');
    await page.waitForFunction(() => !document.getElementById('help').hidden);
    await page.keyboard.press('PageDown');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('help').hidden);
    c.eq(await page.evaluate(() => [window.ichiTest.waitKind(), window.ichiTest.minute()]), ['next', minute], 'Esc in the help: the run still waits for 次');
    c.eq(await page.errors(), [], 'help: no script errors');
    await page.close();
  }

  {
    // axe-core on the start screen and in a run: nothing but the window's
    // own colours (the red 手動 on cyan, and the other captions it chose).
    const page = await openPage(browser, html);
    c.eq(await axe(page), [], 'axe-core at the start');
    await setSpeed(page, '10');
    await page.evaluate(() => window.ichiTest.holdAt(20));
    await clickName(page, 'a2');
    await page.waitForFunction(() => window.ichiTest.waitKind() === 'next');
    c.eq(await axe(page), [], 'axe-core in a manual run');
    await clickName(page, 'end');
    await page.waitForFunction(() => !document.getElementById('ended').hidden);
    c.eq(await axe(page), [], 'axe-core after 終了');
    await page.close();
  }
});
