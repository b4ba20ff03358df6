// A teacher's own problem from a link: ichijikansu.html#problem= and the
// JSON in base64url. A 3000 m, one-hour problem takes its names and scale and
// runs; a bad link shows why in the page and leaves the window's own problem.
import { pathToFileURL } from 'node:url';
import { htmlPath, shot, checkPoints, suite, onPanel, clickName, tick, setSpeed, clockText } from './lib.mjs';

const html = htmlPath();

const threeKm = JSON.stringify({
  title: '兄と弟', road: 3000, minutes: 60,
  travellers: [
    { name: '兄', points: [[0, 0], [30, 3000], [60, 3000]] },
    { name: '弟', points: [[0, 0], [20, 0], [50, 3000]] },
    { name: 'トラック', points: [[0, 3000], [60, 0]] },
  ],
});
const link = (text) => '#problem=' + Buffer.from(text, 'utf8').toString('base64url');

async function openAt(browser, hash) {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(html).href + hash);
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  return page;
}

const caption = (page, name) => page.$eval(`[data-name="${name}"]`, (e) => [e.textContent, e.getAttribute('aria-label')]);
const problemError = (page) =>
  page.$eval('#problem-error', (e) => (e.hidden ? null : e.textContent));
const ink = (what, x, y) => ({ what, x: onPanel(x, y)[0], y: onPanel(x, y)[1], rgb: 'ink', tolerance: 60 });
const grid = (what, x, y) => ({ what, x: onPanel(x, y)[0], y: onPanel(x, y)[1], rgb: '#008000', tolerance: 40 });
const paper = (what, x, y) => ({ what, x: onPanel(x, y)[0], y: onPanel(x, y)[1], rgb: '#FFFFC0' });

await suite('problem', async (c, browser) => {
  {
    const page = await openAt(browser, link(threeKm));
    c.eq(await problemError(page), null, 'a good link: no message');
    c.eq(await caption(page, 'a1'), ['兄', '兄 自動'], 'a1 carries the first name');
    c.eq((await caption(page, 'ab2'))[1], '兄・弟 手動', 'ab2 names the pair');
    c.eq((await caption(page, 'bus1'))[0], 'トラック', 'bus1 carries the third name');
    checkPoints(c, await shot(page), [
      grid('the 10-minute line, 66.7 px from the axis', 137, 300),
      paper('no line where 80 minutes put it', 120, 300),
    ], 'the grid of an hour');
    await tick(page, ['sen']);
    await setSpeed(page, '10');
    await clickName(page, 'a1');
    await page.waitForFunction(() => window.ichiTest.depth() === 0);
    c.eq(await clockText(page), ' 60', 'a1 runs to the end of its timetable');
    checkPoints(c, await shot(page), [
      ink('minute 15, 1500 m', 170, 240),
      ink('minute 45, still at the park', 370, 40),
      paper('nothing below the line at minute 15', 170, 340),
    ], '兄 alone at the end');
    c.eq(await page.errors(), [], 'a good link: no script errors');
    await page.close();
  }

  {
    // Typed with the Japanese keyboard on: full-width digits read as numbers.
    const wide = threeKm.replace('[[0, 0], [30, 3000], [60, 3000]]', '[[０, ０], [３０, ３０００], ["６０", "３０００"]]');
    const page = await openAt(browser, link(wide));
    c.eq(await problemError(page), null, 'full-width digits: no message');
    c.eq(await caption(page, 'a1'), ['兄', '兄 自動'], 'full-width digits: the problem opens');
    await page.close();
  }

  const bad = [
    { what: 'not base64url', hash: '#problem=%%%', message: 'リンクに使えない文字「%」が入っています。リンクをもう一度コピーしてください' },
    { what: 'cut short', hash: link(threeKm).slice(0, 70), message: 'リンクが途中で切れています。もう一度コピーしてください' },
    { what: 'cut to one character of a group', hash: link(threeKm).slice(0, 18), message: 'リンクが途中で切れています。もう一度コピーしてください' },
    { what: 'not JSON', hash: link('road: 3000'), message: 'リンクが正しくありません。もう一度コピーしてください' },
    {
      what: 'a name too long',
      hash: link(threeKm.replace('トラック', 'ダンプカー')),
      message: '3 人目の名前「ダンプカー」が長すぎます（4 文字まで、今は 5 文字）',
    },
    { what: 'an invisible name', hash: link(threeKm.replace('"弟"', '"\u200b"')), message: '2 人目の名前に見えない文字があります（U+200B）' },
    { what: 'a misspelt key', hash: link(threeKm.replace('"road"', '"raod"')), message: '"raod" は使えない項目です（road のまちがい？）' },
  ];
  for (const b of bad) {
    const page = await openAt(browser, b.hash);
    const shown = await problemError(page);
    c.check(shown !== null && shown.includes(b.message), `${b.what}: the page says why (got ${shown})`);
    c.eq(await caption(page, 'a1'), ['Ａさん', 'Ａさん 自動'], `${b.what}: the window's own names`);
    c.eq((await caption(page, 'bus1'))[0], 'バ　ス', `${b.what}: the bus keeps its spaced caption`);
    checkPoints(c, await shot(page), [paper('no 3000 m grid', 137, 300)], `${b.what}: the window's own grid`);
    c.eq(await page.errors(), [], `${b.what}: no script errors`);
    await page.close();
  }
});
