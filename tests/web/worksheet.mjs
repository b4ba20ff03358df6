// The lesson's paper on the page, read from the print view's DOM: the
// worksheet and its answer key for the window's own problem and two shelf
// problems (the statement, the questions, the exact answers on the key
// alone), every line inside its box in the real face and on one A4 page; the
// shelf lists its problems and starts one, whose places and clock the
// window then shows; back to the window's own problem, not a pixel moved.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { htmlPath, openPage, shot, suite, skipCheck, glyphsMissing, chooseFromMenu, typeInto, pressKey } from './lib.mjs';

const html = htmlPath();
const SHELF = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'data', 'problems');

const choose = chooseFromMenu;

// The print view as printed: each line's text, where the core put it (mm
// from the paper's corner) and where the browser drew it, and whether its
// text runs past its box.
async function printedSheet(page) {
  await page.setViewport({ width: 794, height: 1123 });
  await page.emulateMediaType('print');
  const sheet = await page.evaluate(() => {
    const s = document.querySelector('#print .sheet');
    if (!s) return null;
    const origin = s.getBoundingClientRect();
    const mm = origin.width / parseFloat(s.style.width);
    return {
      kind: document.getElementById('print').dataset.sheet,
      items: [...s.children].map((n) => {
        const r = n.getBoundingClientRect();
        return {
          cls: n.className,
          text: n.tagName === 'CANVAS' ? '' : n.textContent,
          at: [+n.dataset.x, +n.dataset.y, +n.dataset.w],
          drawn: [(r.left - origin.left) / mm + 15, (r.top - origin.top) / mm + 15, r.width / mm],
          overflows: n.tagName !== 'CANVAS' && n.scrollWidth > n.clientWidth + 1,
        };
      }),
    };
  });
  await page.emulateMediaType(null);
  await page.setViewport({ width: 942, height: 605 });
  return sheet;
}

// Run in the page: each canvas of the window, its pixels summed up.
function canvasDigest() {
  return [...document.querySelectorAll('#canvases canvas')].map((cv) => {
    const d = cv.getContext('2d').getImageData(0, 0, cv.width, cv.height).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i++) h = Math.imul(h ^ d[i], 16777619);
    return [cv.width, cv.height, h >>> 0];
  });
}

const flat = (items) => items.map((i) => i.text).join('').replace(/[ \u3000]/g, '');
const has = (items, t) => flat(items).includes(t.replace(/[ \u3000]/g, ''));

async function checkSheets(c, page, what, { statement, questions, answers }) {
  if (page.can.print !== 'media') {
    skipCheck(page, `${what}: the print view`, 'its driver cannot show the print media');
    return;
  }
  for (const key of [false, true]) {
    const asked = await page.evaluate(() => window.__prints);
    await choose(page, key ? 'printAnswerKey' : 'printWorksheet');
    c.eq(await page.evaluate(() => window.__prints), asked + 1, `${what}: the menu item asks the browser to print`);
    const s = await printedSheet(page);
    c.check(s !== null, `${what}: the print view holds a sheet`);
    if (!s) return;
    const name = `${what} ${key ? 'key' : 'sheet'}`;
    c.eq(s.kind, key ? 'key' : 'sheet', `${name}: which page`);
    for (const t of statement) c.check(has(s.items, t), `${name}: the statement says ${t}`);
    for (const t of questions) c.check(has(s.items, t), `${name}: asks ${t}`);
    for (const t of answers) c.eq(has(s.items, t), key, `${name}: ${key ? 'answers' : 'leaves out'} ${t}`);
    c.check(s.items.some((i) => i.cls === 'graph') && s.items.filter((i) => i.cls === 'box').length === 2, `${name}: the graph and the 組・番 and 名前 boxes`);
    const off = s.items.filter((i) => i.drawn.some((v, k) => Math.abs(v - i.at[k]) > 0.5)).map((i) => i.text || i.cls);
    c.eq(off, [], `${name}: every box where the core placed it`);
    c.eq(s.items.filter((i) => i.overflows).map((i) => i.text), [], `${name}: no text runs past its box`);
    const bottom = Math.max(...s.items.map((i) => i.drawn[1]));
    c.check(bottom < 297 - 15, `${name}: inside the page's margin (${bottom.toFixed(1)} mm)`);
    const missing = await page.evaluate(glyphsMissing, '#print .sheet');
    c.eq([missing.normal, missing.bold], [[], []], `${name}: every character in the embedded face it is set in`);
    if (page.pdf) {
      const pdf = (await page.pdf({ format: 'A4', printBackground: true })).toString('latin1');
      c.eq((pdf.match(/\/Type \/Pages[\s\S]*?\/Count (\d+)/) || [])[1], '1', `${name}: one A4 page`);
    }
  }
}

await suite('worksheet', async (c, browser) => {
  const page = await openPage(browser, html);
  // The picture to come back to, taken once the menu has opened and closed
  // (WebKit draws the 終了 button's text anew once the focus has passed by it).
  await pressKey(page, 'F10', ['Shift']);
  await page.waitForFunction(() => !document.getElementById('menu').hidden);
  await page.keyboard.press('Escape');
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  const before = await shot(page);
  const canvasesBefore = await page.evaluate(canvasDigest);
  // An item picked from the keyboard while nothing had the focus: the focus
  // leaves the hidden menu at once, so that the next key is not lost to it.
  const left = await page.evaluate(() => {
    document.activeElement.blur();
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'F10', shiftKey: true, bubbles: true, cancelable: true }));
    const item = document.querySelector('#menu .item[data-id="colour"]');
    item.focus();
    item.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    const out = [document.getElementById('menu').hidden, document.getElementById('menu').contains(document.activeElement)];
    Module._ichi_set_view(Module._ichi_view() & ~1);
    return out;
  });
  c.eq(left, [true, false], 'an item picked by Enter: the menu closed, the focus out of it');
  await page.waitForFunction(() => (Module._ichi_view() & 1) === 0);

  // The browser's print dialog only counted: the tests print the view themselves.
  await page.evaluate(() => {
    window.__prints = 0;
    window.print = () => window.__prints++;
  });

  await checkSheets(c, page, 'the window\'s problem', {
    statement: ['公園と駅の間に 4000 m のまっすぐな道があります。', 'Ｂさんは、公園を 10 分に出発し、分速 75 m で駅へ向かいました。'],
    questions: ['(1) Ａさんの速さは分速何 m ですか。', 'ＢさんがＡさんに追いつくのは何分のときですか。'],
    answers: ['30 分・2500 m', 'y = −75x + 4750（10 ≦ x ≦ 190/3）', '3 回：16 分・3200 m、40 分・2000 m、64 分・800 m'],
  });

  // The shelf: its titles, the chosen one's text and graph; started.
  await choose(page, 'shelf');
  // The dialog is made when the shelf first opens, once its files are inflated.
  await page.waitForFunction(() => document.getElementById('shelf') !== null && !document.getElementById('shelf').hidden);
  const titles = await page.$$eval('#shelf-list .title', (ns) => ns.map((n) => n.textContent));
  c.eq(titles.length >= 6 && titles.length <= 8, true, `the shelf holds six to eight problems (${titles.length})`);
  c.eq(titles[5], '家と学校', 'the shelf lists its problems by title');
  await page.click('#shelf-list .title:nth-child(6)');
  c.check((await page.$eval('#shelf-text', (e) => e.textContent)).startsWith('家から学校までの道のりは 1800 m です。'), 'the chosen one\'s text');
  const shelfMissing = await page.evaluate(glyphsMissing, '#shelf');
  c.eq([shelfMissing.normal, shelfMissing.bold], [[], []], 'the shelf\'s characters in the embedded face');
  // It opens as a file opens: the last bad link's message goes.
  await page.evaluate(() => {
    location.hash = '#problem=AAAA';
  });
  await page.waitForFunction(() => !document.getElementById('problem-error').hidden);
  await page.click('#shelf-start');
  c.eq(await page.$eval('#problem-error', (e) => e.hidden), true, 'a shelf problem started: the bad link\'s message gone');
  // A click where the shelf has no control leaves its keys with it.
  await page.click('#shelf-heading', { scroll: true });
  await page.keyboard.press('Escape');
  c.eq(await page.$eval('#shelf', (e) => e.hidden), true, 'Esc closes the shelf after a click on its heading');
  const labels = Object.fromEntries((await page.evaluate(() => window.ichiTest.labels())).map((l) => [l.name, l]));
  c.eq([labels.Label8.text, labels.Label12.text, labels.Label1.text], ['家', '学校', '7 時 30 分からの時間'], 'the map\'s ends and the clock follow the problem');
  c.check(labels.Label12.w >= 38 && labels.Label12.x + labels.Label12.w <= 232, `「学校」 fits beside the building, short of the lanes (${labels.Label12.x}+${labels.Label12.w})`);
  // Every shelf problem's names and places on the window's bold buttons and
  // labels, in the bold face; the rest in the regular one.
  const WINDOW = '#stage button, #stage input[type=text], #stage select option, #stage legend, #stage span, #help-button';
  for (const name of readdirSync(SHELF).filter((n) => n.endsWith('.json')).sort()) {
    const why = await page.evaluate((t) => window.ichiOpenProblem(t), readFileSync(join(SHELF, name), 'utf8'));
    c.eq(why, '', `${name} opens as a file`);
    const missing = await page.evaluate(glyphsMissing, WINDOW);
    c.eq([missing.normal, missing.bold], [[], []], `${name}: the window's characters in the face they are set in`);
  }
  await choose(page, 'shelf');
  await page.waitForFunction(() => !document.getElementById('shelf').hidden);
  await page.click('#shelf-list .title:nth-child(6)');
  await page.click('#shelf-start');
  await page.keyboard.press('Escape');
  await checkSheets(c, page, '家と学校', {
    statement: ['妹のりなは、5 分おくれて家を出て、分速 80 m であやを追いかけました。'],
    questions: ['りながあやに追いつくのは何分のときですか。また、それは学校から何 m の所ですか。', '7 時 30 分からの時間を x 分、学校からの道のりを y m とします。'],
    // 60x = 80(x − 5): x = 20, 1800 − 1200 = 600 m from the school; 1800 − 60x = 45x: x = 120/7.
    // With their values by hand: 120/7 = 17.14…, 5400/7 = 771.43….
    answers: ['20 分・600 m', '120/7 分（約 17.1 分）・5400/7 m（約 771.4 m）', 'y = −80x + 2200（5 ≦ x ≦ 55/2）'],
  });

  await choose(page, 'shelf');
  await page.waitForFunction(() => !document.getElementById('shelf').hidden);
  await page.click('#shelf-list .title:nth-child(5)');
  await page.click('#shelf-start');
  await page.keyboard.press('Escape');
  await checkSheets(c, page, '動物園へ行くバス', {
    statement: ['駅と動物園の間の 6 km の道を、バスが往復しています。'],
    questions: ['さくらとバスが出会うのは何回ありますか。'],
    // 400x = 6000 − 80x: x = 25/2; 14000 − 400x = 6000 − 80x: x = 25.
    answers: ['25/2 分（12.5 分）・5000 m', '25 分・4000 m'],
  });

  // The editor offers the places, the clock and the text, and shows the
  // statement they make as plain text.
  await choose(page, 'defaultProblem');
  await choose(page, 'makeProblem');
  await page.waitForFunction(() => !document.getElementById('editor').hidden);
  const fill = (sel, text) => typeInto(page, sel, text);
  await fill('#editor-top', '家');
  await fill('#editor-bottom', '学校');
  await fill('#editor-clock', '9 時からの時間');
  const statement = await page.$eval('#editor-statement', (e) => e.textContent);
  c.check(statement.startsWith('家と学校の間に 4000 m のまっすぐな道があります。'), `the editor writes the statement: ${statement.slice(0, 30)}`);
  c.check(statement.includes('Ａさんは、家を 0 分に出発し、分速 50 m で学校へ向かいました。'), 'with the places typed');
  c.eq(await page.$eval('#editor-from-0', (e) => [...e.options].map((o) => o.textContent)), ['家から', '学校から'], 'the shortcuts name the ends');
  await fill('#editor-text', '<b>自分の</b>問題文\n二行目');
  c.eq(await page.$$eval('#editor-statement p', (ns) => ns.map((n) => n.textContent)), ['<b>自分の</b>問題文', '二行目'], 'a teacher\'s text, as plain text, a paragraph a line');
  await page.$eval('#editor-apply', (e) => e.click());
  const edited = Object.fromEntries((await page.evaluate(() => window.ichiTest.labels())).map((l) => [l.name, l.text]));
  c.eq([edited.Label8, edited.Label12, edited.Label1], ['家', '学校', '9 時からの時間'], 'started: the map and the clock follow the editor');
  await page.keyboard.press('Escape');

  await choose(page, 'defaultProblem');
  await page.waitForFunction(() => window.ichiTest.labels().find((l) => l.name === 'Label12').text === '駅');
  // As then: nothing focused (a focus ring is not the picture), the stage painted.
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true)))));
  const after = await shot(page);
  c.eq(await page.evaluate(canvasDigest), canvasesBefore, 'back to the window\'s own problem: the scene and the graph, every pixel as before');
  if (page.engine === 'webkit') {
    // WebKit draws a button's text with slightly other antialiasing after
    // its text is set again, now and then on a busy machine (the page did
    // so before the worksheet too): its canvases are compared above.
    skipCheck(page, 'the whole window, every pixel as before', 'its button text is antialiased anew at times');
    c.eq(await page.errors(), [], 'no script errors');
    await page.close();
    return;
  }
  let differ = 0;
  const box = [Infinity, Infinity, -1, -1];
  for (let i = 0; i < before.data.length; i++)
    if (before.data[i] !== after.data[i]) {
      differ++;
      const x = (i >> 2) % before.width, y = Math.floor((i >> 2) / before.width);
      box.splice(0, 4, Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y));
    }
  c.eq(differ, 0, `back to the window's own problem: every pixel as before${differ ? ' (they differ in ' + box.join(', ') + ')' : ''}`);
  c.eq(await page.errors(), [], 'no script errors');
  await page.close();
});
