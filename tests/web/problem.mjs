// A teacher's own problem from a link: ichijikansu.html#problem= and the
// JSON in base64url. A 3000 m, one-hour problem takes its names and scale and
// runs; a bad link shows why in the page and leaves the window's own problem.
// A new link in a tab already open opens too, a bad one keeping the problem
// shown; a link or a file larger than the reader takes is refused for its
// size, before it is decoded or read.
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
// The largest problem file the reader takes, in bytes.
const LIMIT = 64 * 1024;
// The problem's text made `bytes` long with blanks at its end.
const padded = (text, bytes) => text + ' '.repeat(bytes - Buffer.byteLength(text, 'utf8'));
const tooBig = (bytes) => `ファイルが大きすぎます（${LIMIT} バイトまで、このファイルは ${bytes} バイトです）`;
const LINK_TOO_BIG = `リンクの問題が大きすぎます（${LIMIT} バイトまで）`;
// A link of 393216 bytes: half a megabyte of base64url (Firefox refuses to
// go to an address of a megabyte).
const HUGE = '#problem=' + 'A'.repeat(1 << 19);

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
const decodes = (page) => page.evaluate(() => window.ichiTest.decodes());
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
    { what: 'not base64url', hash: '#problem=%%%', message: 'リンクに使えない文字「%」が入っています。リンクをもう一度コピーしてください', decoded: 1 },
    { what: 'cut short', hash: link(threeKm).slice(0, 70), message: 'リンクが途中で切れています。もう一度コピーしてください', decoded: 1 },
    { what: 'cut to one character of a group', hash: link(threeKm).slice(0, 18), message: 'リンクが途中で切れています。もう一度コピーしてください', decoded: 1 },
    { what: 'not JSON', hash: link('road: 3000'), message: 'リンクが正しくありません。もう一度コピーしてください', decoded: 1 },
    {
      what: 'a name too long',
      hash: link(threeKm.replace('トラック', 'ダンプカー')),
      message: '3 人目の名前「ダンプカー」が長すぎます（4 文字まで、今は 5 文字）',
      decoded: 1,
    },
    { what: 'an invisible name', hash: link(threeKm.replace('"弟"', '"\u200b"')), message: '2 人目の名前に見えない文字があります（U+200B）', decoded: 1 },
    { what: 'a misspelt key', hash: link(threeKm.replace('"road"', '"raod"')), message: '"raod" は使えない項目です（road のまちがい？）', decoded: 1 },
    { what: 'half a megabyte of link', hash: HUGE, message: LINK_TOO_BIG, decoded: 0 },
  ];
  for (const b of bad) {
    const page = await openAt(browser, b.hash);
    const shown = await problemError(page);
    c.check(shown !== null && shown.includes(b.message), `${b.what}: the page says why (got ${shown})`);
    c.eq(await decodes(page), b.decoded, `${b.what}: links decoded`);
    c.eq(await caption(page, 'a1'), ['Ａさん', 'Ａさん 自動'], `${b.what}: the window's own names`);
    c.eq((await caption(page, 'bus1'))[0], 'バ　ス', `${b.what}: the bus keeps its spaced caption`);
    checkPoints(c, await shot(page), [paper('no 3000 m grid', 137, 300)], `${b.what}: the window's own grid`);
    c.eq(await page.errors(), [], `${b.what}: no script errors`);
    await page.close();
  }

  {
    // Links put into the open tab one after another, as a teacher pastes
    // them: each good one opens; a bad one, or one over the limit, says why
    // and keeps the problem shown, and one over the limit is not decoded.
    const page = await openAt(browser, '');
    const larger = threeKm.replace('トラック', 'ダンプ');
    const steps = [
      { what: 'a good link', hash: link(threeKm), third: 'トラック', decoded: 1, message: null },
      { what: 'a bad link', hash: link(threeKm.replace('トラック', 'ダンプカー')), third: 'トラック', decoded: 1, message: '3 人目の名前「ダンプカー」が長すぎます（4 文字まで、今は 5 文字）' },
      { what: 'half a megabyte of link', hash: HUGE, third: 'トラック', decoded: 0, message: LINK_TOO_BIG },
      { what: 'a link one byte over the limit', hash: link(padded(larger, LIMIT + 1)), third: 'トラック', decoded: 0, message: LINK_TOO_BIG },
      { what: 'a link as large as a file may be', hash: link(padded(larger, LIMIT)), third: 'ダンプ', decoded: 1, message: null },
    ];
    for (const s of steps) {
      const before = await decodes(page);
      await page.evaluate((h) => {
        location.hash = h;
      }, s.hash);
      if (s.message) await page.waitForFunction((m) => document.getElementById('problem-error').textContent.includes(m), {}, s.message);
      else await page.waitForFunction((t) => document.querySelector('[data-name="bus1"]').textContent === t, {}, s.third);
      c.eq(await problemError(page), s.message && `この問題は開けません：${s.message}（元の問題のままです）`, `${s.what}: the message`);
      c.eq([(await caption(page, 'a1'))[0], (await caption(page, 'bus1'))[0]], ['兄', s.third], `${s.what}: the problem shown`);
      c.eq((await decodes(page)) - before, s.decoded, `${s.what}: links decoded`);
      checkPoints(c, await shot(page), [grid('the 10-minute line, 66.7 px from the axis', 137, 300)], `${s.what}: the grid of an hour`);
    }
    // Another address part than a problem's leaves the problem as it is
    // (looked at once the page has had the event: its listener runs first).
    await page.evaluate(
      () =>
        new Promise((done) => {
          window.addEventListener('hashchange', () => done(true), { once: true });
          location.hash = '#help';
        }),
    );
    c.eq((await caption(page, 'bus1'))[0], 'ダンプ', 'another address part: the problem stays');
    c.eq(await page.errors(), [], 'links in the open tab: no script errors');
    await page.close();
  }

  {
    // 問題を開く… with a file over the limit: refused for its own size, unread.
    const page = await openAt(browser, '');
    await page.evaluate((bytes) => {
      const input = document.getElementById('problem-file');
      const dt = new DataTransfer();
      dt.items.add(new File([' '.repeat(bytes)], 'big.json', { type: 'application/json' }));
      input.files = dt.files;
      input.dispatchEvent(new Event('change'));
    }, 70000);
    await page.waitForFunction(() => !document.getElementById('problem-error').hidden);
    c.eq(await problemError(page), `この問題は開けません：${tooBig(70000)}（元の問題のままです）`, 'a file over the limit: its size');
    c.eq((await caption(page, 'a1'))[0], 'Ａさん', 'a file over the limit: the problem stays');
    await page.close();
  }
});
