// 「問題を作る」 on the page and handing a problem out: the editor starts from
// the window's problem, says what is wrong as it is typed and refuses it, its
// shortcuts write a 3000 m, one-hour problem that the window then runs on its
// own scale; 保存 gives the file, 元の問題に戻す the window's own; the link
// and the handed-out copy of the page each open on the problem.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { htmlPath, openPage, shot, checkPoints, suite, onPanel, clickName, tick, setSpeed, clockText, rgbOf, far, hexOf, pressKey, chooseFromMenu, typeInto } from './lib.mjs';

const html = htmlPath();
const ink = (what, x, y) => ({ what, x: onPanel(x, y)[0], y: onPanel(x, y)[1], rgb: 'ink', tolerance: 60 });
const paper = (what, x, y) => ({ what, x: onPanel(x, y)[0], y: onPanel(x, y)[1], rgb: '#FFFFC0' });

const caption = (page, name) => page.$eval(`[data-name="${name}"]`, (e) => e.textContent);
const status = (page) => page.$eval('#editor-status', (e) => e.textContent);
const problemError = (page) => page.$eval('#problem-error', (e) => (e.hidden ? null : e.textContent));

const press = pressKey;
const choose = chooseFromMenu;

// A click on a control of the editor, scrolled into view first: the dialog
// is taller than the window.
const push = (page, sel) => page.click(sel, { scroll: true });

const fill = typeInto;

// The page's downloads, kept in the page: each blob and the name it was given.
const catchDownloads = (page) =>
  page.evaluate(() => {
    window.__downloads = [];
    const blobs = new Map();
    const made = URL.createObjectURL;
    URL.createObjectURL = (b) => {
      const u = made(b);
      blobs.set(u, b);
      return u;
    };
    HTMLAnchorElement.prototype.click = function () {
      if (this.download) window.__downloads.push({ name: this.download, blob: blobs.get(this.href) });
    };
  });
const download = async (page, n) => {
  await page.waitForFunction((n) => window.__downloads.length > n, {}, n);
  return page.evaluate(async (n) => ({ name: window.__downloads[n].name, text: await window.__downloads[n].blob.text() }), n);
};

async function openAt(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  return page;
}

await suite('editor', async (c, browser) => {
  const dir = mkdtempSync(join(tmpdir(), 'ichi-editor-'));
  let link = '', handedOut = '', handedOutAgain = '';
  try {
    {
      const page = await openPage(browser, html);
      await choose(page, 'makeProblem');
      await page.waitForFunction(() => !document.getElementById('editor').hidden);
      c.eq(
        await page.evaluate(() => [document.getElementById('editor-road').value, document.getElementById('editor-points-1').value, document.getElementById('editor-name-2').value]),
        ['4000', '0, 4000\n10, 4000\n190/3, 0\n', 'バス'],
        'the editor starts from the window\'s problem',
      );
      c.eq(await status(page), 'この問題で動かせます。', 'the window\'s problem is a good one');
      // The small graph: A's line crosses (125, 125) of its 400 × 400 in A's colour, off the grid.
      const box = await page.$eval('#editor-preview', (e) => {
        e.scrollIntoView();
        const r = e.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      });
      c.eq(box.slice(2), [400, 400], 'the small graph is 400 × 400');
      // Read from the canvas itself: the dialog scrolls, the screenshot need not follow.
      const [a, blank] = await page.$eval('#editor-preview', (e) => {
        const r = e.width / 400;
        const ctx = e.getContext('2d');
        const at = (x, y) => [...ctx.getImageData(Math.floor((x + 0.5) * r), Math.floor((y + 0.5) * r), 1, 1).data.slice(0, 3)];
        return [at(125, 125), at(325, 125)];
      });
      c.check(far(a, rgbOf('#00FFFF')) <= 40, `the small graph: A's line at (125, 125) is ${hexOf(a)}`);
      c.check(far(blank, rgbOf('#FFFFC0')) <= 10, `the small graph: paper at (325, 125) is ${hexOf(blank)}`);

      // Bad values: the message names the field, the traveller and the point;
      // neither button works and the window keeps its problem.
      const bad = [
        ['#editor-road', '0', '道のりは 0 より大きくしてください'],
        ['#editor-points-1', '0, 4000\n10, 4000\n\n190/3, 0\n5, 0', '2 人目（Ｂさん）の点の 5 行目：時間が前の点より前です'],
        ['#editor-name-2', 'ダンプカー', '3 人目の名前「ダンプカー」が長すぎます（4 文字まで、今は 5 文字）'],
        ['#editor-name-0', '\u200b', '1 人目の名前に見えない文字があります（U+200B）'],
        ['#editor-points-0', '０, ４０００\n８０、x', '1 人目（Ａさん）の点の 2 行目：道のりが数ではありません（「x」）'],
      ];
      for (const [sel, text, message] of bad) {
        const before = await page.$eval(sel, (e) => e.value);
        await fill(page, sel, text);
        c.eq(await status(page), message, `${sel} = ${JSON.stringify(text)}: the message`);
        c.eq(await page.evaluate(() => [document.getElementById('editor-apply').disabled, document.getElementById('editor-save').disabled]), [true, true], `${sel}: この問題で始める and 保存 refused`);
        await push(page, '#editor-apply');
        c.eq(await caption(page, 'a1'), 'Ａさん', `${sel}: the window keeps its problem`);
        await fill(page, sel, before);
      }
      c.eq(await status(page), 'この問題で動かせます。', 'mended: good again');

      // 3000 m and an hour, by the shortcuts; the arrival minute exactly.
      await fill(page, '#editor-title', '兄と弟');
      await push(page, '#editor-road');
      await page.keyboard.press('End');
      for (let i = 0; i < 4; i++) await page.keyboard.press('Backspace');
      await page.keyboard.type('3000');
      await fill(page, '#editor-minutes', '60');
      await fill(page, '#editor-name-0', '兄');
      await fill(page, '#editor-name-1', '弟');
      await fill(page, '#editor-name-2', 'トラック');
      for (const i of [0, 1, 2]) await fill(page, `#editor-points-${i}`, '');
      await fill(page, '#editor-setoff-0', '0');
      await page.select('#editor-from-0', 'station');
      await fill(page, '#editor-speed-0', '100');
      await push(page, '#editor-walk-0');
      await fill(page, '#editor-stopminutes-0', '30');
      await push(page, '#editor-stop-0');
      await fill(page, '#editor-setoff-1', '5');
      await fill(page, '#editor-speed-1', '90');
      await push(page, '#editor-walk-1');
      c.eq(
        await page.evaluate(() => [0, 1].map((i) => document.getElementById('editor-points-' + i).value)),
        ['0, 0\n30, 3000\n60, 3000\n', '5, 3000\n115/3, 0\n'],
        'the shortcuts write the points',
      );
      await fill(page, '#editor-speed-2', '速い');
      await push(page, '#editor-walk-2');
      c.eq(await status(page), '3 人目（トラック）：分速を 0 より大きい数で書いてください', 'a shortcut without numbers says so');
      c.eq(await page.$eval('#editor-points-2', (e) => e.value), '', 'and adds nothing');
      // Full-width, as typed with the Japanese keyboard on; a stop, then a
      // walk from where it stands: that point once.
      await fill(page, '#editor-points-2', '０，３０００');
      await fill(page, '#editor-stopminutes-2', '１０');
      await push(page, '#editor-stop-2');
      await fill(page, '#editor-setoff-2', '10');
      await page.select('#editor-from-2', 'park');
      await fill(page, '#editor-speed-2', '300');
      await push(page, '#editor-walk-2');
      c.eq(await page.$eval('#editor-points-2', (e) => e.value), '０，３０００\n10, 3000\n20, 0\n', 'a stop and a walk from it: each point once');
      c.eq(await status(page), 'この問題で動かせます。', 'the typed problem is good');

      await catchDownloads(page);
      await push(page, '#editor-save');
      const saved = await download(page, 0);
      c.eq(saved.name, '兄と弟.json', '保存: the file is named by the title');
      const file = JSON.parse(saved.text);
      c.eq([file.road, file.minutes, file.travellers[1].points[1][0], file.travellers[2].name], [3000, 60, '115/3', 'トラック'], '保存: the problem as a file');

      await push(page, '#editor-apply');
      c.eq([await caption(page, 'a1'), await caption(page, 'bus1')], ['兄', 'トラック'], 'この問題で始める: the window takes the names');
      await press(page, 'Escape');
      c.eq(await page.$eval('#editor', (e) => e.hidden), true, 'Esc closes the editor');
      // The focus goes back where it was before the menu opened the editor,
      // whether Esc or 閉じる closes it; also after a click on the dialog
      // where it has no control, or above it, which leaves its keys with it:
      // Esc closes it, Shift+Tab goes round to its last control.
      for (const how of ['Esc', '閉じる', 'a click on its heading, then Esc', 'a click above it, Shift+Tab, then Esc']) {
        await page.focus('[data-name="ab1"]');
        await choose(page, 'makeProblem');
        await page.waitForFunction(() => !document.getElementById('editor').hidden);
        if (how === '閉じる') {
          // From the keyboard: the button focused, then Enter.
          await page.focus('#editor-close');
          await press(page, 'Enter');
        } else {
          if (how.includes('heading')) await page.click('#editor-heading', { scroll: true });
          else if (how.includes('above')) {
            const [x, y, at] = await page.evaluate(() => {
              const r = document.querySelector('#editor .notice').getBoundingClientRect();
              return [r.left + r.width / 2, r.top / 2, document.elementFromPoint(r.left + r.width / 2, r.top / 2).id];
            });
            c.eq(at, 'editor', 'above the dialog lies its cover');
            await page.mouse.click(x, y);
          }
          if (how.includes('Shift+Tab')) {
            await press(page, 'Tab', ['Shift']);
            c.eq(await page.evaluate(() => document.activeElement.id), 'editor-close', `${how}: Shift+Tab goes to the editor's last control`);
          }
          await press(page, 'Escape');
        }
        await page.waitForFunction(() => document.getElementById('editor').hidden, { timeout: 5000 }).catch(() => {});
        c.eq(await page.$eval('#editor', (e) => e.hidden), true, `${how} closes the editor`);
        c.eq(await page.evaluate(() => document.activeElement && document.activeElement.dataset.name), 'ab1', `${how} closes the editor and the focus is back on the control`);
      }
      c.eq(await page.evaluate(() => window.ichiTest.depth()), 0, 'and starts no run');
      await tick(page, ['sen']);
      await setSpeed(page, '10');
      await clickName(page, 'a1');
      await page.waitForFunction(() => window.ichiTest.depth() === 0);
      c.eq(await clockText(page), ' 60', '兄 runs to the span');
      checkPoints(c, await shot(page), [ink('minute 15, 1500 m', 170, 240), ink('minute 45, at the park', 370, 40), paper('nothing below at minute 15', 170, 340)], 'the scaled line');

      // The link: with no clipboard to write, a box shows it to copy by hand.
      await page.evaluate(() => {
        Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true });
      });
      await choose(page, 'copyLink');
      await page.waitForFunction(() => !document.getElementById('link-box').hidden);
      link = await page.$eval('#link-text', (e) => e.value);
      const here = await page.evaluate(() => location.href.split('#')[0]);
      c.check(link.startsWith(here + '#problem=') && !link.endsWith('='), `the link is the page's address and #problem= (got ${link.slice(0, 80)}…)`);
      const inLink = JSON.parse(Buffer.from(link.slice(link.indexOf('#problem=') + 9), 'base64url').toString('utf8'));
      c.eq(inLink, file, 'the link holds the problem as its file');
      await press(page, 'Escape');
      c.eq(await page.$eval('#link-box', (e) => e.hidden), true, 'Esc puts the link box away');

      await choose(page, 'handOut');
      const copy = await download(page, 1);
      c.eq(copy.name, '兄と弟.html', 'この問題で配る: the page named by the title');
      handedOut = join(dir, copy.name);
      writeFileSync(handedOut, copy.text);
      // A second hand-out holds the problem shown now, not the first one.
      await page.evaluate((f) => window.ichiOpenProblem(f), saved.text.replace('"兄"', '"姉"'));
      c.eq(await caption(page, 'a1'), '姉', 'another problem shown');
      await choose(page, 'handOut');
      const second = await download(page, 2);
      handedOutAgain = join(dir, 'again-' + second.name);
      writeFileSync(handedOutAgain, second.text);

      // 元の問題に戻す, from the editor and from the menu.
      await choose(page, 'makeProblem');
      c.eq(await page.$eval('#editor-road', (e) => e.value), '3000', 'the editor opens on the problem shown');
      await push(page, '#editor-default');
      c.eq([await caption(page, 'a1'), await page.$eval('#editor-road', (e) => e.value)], ['Ａさん', '4000'], '元の問題に戻す in the editor');
      await press(page, 'Escape');
      await page.evaluate((f) => window.ichiOpenProblem(f), saved.text);
      c.eq(await caption(page, 'a1'), '兄', 'the saved file opens');
      await choose(page, 'defaultProblem');
      c.eq(await caption(page, 'a1'), 'Ａさん', '元の問題に戻す in the menu');

      // 問題を開く… (Ctrl+O) asks for a file; the chosen one opens, a bad one says why.
      await page.evaluate(() => {
        window.__asked = 0;
        const input = document.getElementById('problem-file');
        input.click = () => window.__asked++;
      });
      await press(page, 'o', ['Control']);
      c.eq(await page.evaluate(() => window.__asked), 1, 'Ctrl+O asks for a file');
      const choose1 = (text) =>
        page.evaluate((t) => {
          const input = document.getElementById('problem-file');
          const dt = new DataTransfer();
          dt.items.add(new File([t], 'p.json', { type: 'application/json' }));
          input.files = dt.files;
          input.dispatchEvent(new Event('change'));
        }, text);
      await choose1(saved.text.replace('"トラック"', '"ダンプカー"'));
      await page.waitForFunction(() => !document.getElementById('problem-error').hidden);
      c.check((await problemError(page)).includes('3 人目の名前「ダンプカー」が長すぎます（4 文字まで、今は 5 文字）'), 'a bad file: the page says why');
      c.eq(await caption(page, 'a1'), 'Ａさん', 'a bad file: the problem stays');
      await choose1(saved.text);
      await page.waitForFunction(() => document.querySelector('[data-name="a1"]').textContent === '兄');
      c.eq(await problemError(page), null, 'a good file opens, the message put away');
      await page.close();
    }

    for (const [what, url, first] of [
      ['the link', link, '兄'],
      ['the handed-out page', pathToFileURL(handedOut).href, '兄'],
      ['the second handed-out page', pathToFileURL(handedOutAgain).href, '姉'],
    ]) {
      const page = await openAt(browser, url);
      c.eq(await problemError(page), null, `${what}: no message`);
      c.eq([await caption(page, 'a1'), await caption(page, 'b1')], [first, '弟'], `${what}: opens on the problem`);
      // A copy keeps the page's scripts byte for byte, so its policy's hashes hold.
      c.eq([await page.evaluate(() => window.__ichiRefused || []), await page.errors()], [[], []], `${what}: nothing refused, no script error`);
      checkPoints(c, await shot(page), [{ what: 'the 10-minute line of an hour', x: onPanel(137, 300)[0], y: onPanel(137, 300)[1], rgb: '#008000', tolerance: 40 }], `${what}: the scale`);
      await page.close();
    }

    // A handed-out page whose problem was spoiled says so and keeps the window's own.
    {
      const spoiled = join(dir, 'spoiled.html');
      writeFileSync(spoiled, readFileSync(handedOut, 'utf8').replace(/<meta name="ichi-problem" content="[^"]*">/, '<meta name="ichi-problem" content="e30">'));
      const page = await openAt(browser, pathToFileURL(spoiled).href);
      const shown = await problemError(page);
      c.check(shown !== null && shown.includes('この問題は開けません'), `a spoiled copy says why (got ${shown})`);
      c.eq(await caption(page, 'a1'), 'Ａさん', 'a spoiled copy: the window\'s own problem');
      await page.close();
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
