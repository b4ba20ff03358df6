// The teacher's menu and the graph it hands out: the menu by right-click,
// long press, Shift+F10 and the menu key, its Esc apart from the runs' Esc;
// Ctrl+C read back from the clipboard, Ctrl+S and the SVG as downloads, each
// checked by pixel against the shared table of what a pupil sees, the PNGs
// pixel for pixel against the page's painting; the page printed on one A4
// page, the graph on white.
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';
import { htmlPath, openPage, shot, suite, runTo, clickName, readJson, decodePng, rgbOf, far, hexOf, skipCheck, chooseFromMenu } from './lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const table = readJson(process.env.ICHI_PUPIL_VIEW || join(here, '..', 'shared', 'pupil_view.json'));
const html = htmlPath();
const PANEL = { x: 410, y: 50, w: 525, h: 509 }; // the picture, in window px
const insidePanel = (p) => p.x >= PANEL.x && p.x < PANEL.x + PANEL.w && p.y >= PANEL.y && p.y < PANEL.y + PANEL.h;
const view = table.views.find((v) => v.scenario && v.until !== 'end' && v.boxes.includes('atai'));
const startView = table.views.find((v) => !v.scenario);
const teachers = readJson(join(here, '..', 'shared', 'problem_table.json')).rows.find((r) => r.name === '3000 m, 60 min');

// A picture of the panel at `s` px per window px, checked at the table's
// points that lie on the panel.
function checkPicture(c, img, s, points, label) {
  const on = points.filter(insidePanel);
  c.check(on.length >= 3, `${label}: the table has points on the panel`);
  for (const p of on) {
    const x = Math.floor((p.x - PANEL.x + 0.5) * s), y = Math.floor((p.y - PANEL.y + 0.5) * s);
    const i = (y * img.width + x) * 4;
    const got = [img.data[i], img.data[i + 1], img.data[i + 2]];
    const want = rgbOf(p.rgb === 'ink' ? '#000000' : p.rgb);
    c.check(far(got, want) <= (p.tolerance || 0), `${label}: ${p.what} is ${hexOf(got)}, expected ${p.rgb}`);
  }
}

// A PNG the page handed out against the picture it paints for one now, at
// the same ratio: every pixel the same (compared row by row, by a hash of
// each row, so that the engine's driver carries little), and RGB, as the
// page's own encoder writes the opaque graph where a browser writes RGBA
// (`asWritten`: not what a clipboard gives back, encoded by the browser).
async function checkSameAsCanvas(c, page, png, label, asWritten = true) {
  const img = decodePng(png);
  const painted = await page.evaluate(() => {
    const canvas = IchiExport.canvasOf(IchiExport.exportRatio());
    const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rows = [];
    for (let y = 0, i = 0; y < canvas.height; y++) {
      let h = 0x811c9dc5;
      for (const end = i + canvas.width * 4; i < end; i++) h = Math.imul(h ^ d[i], 0x01000193);
      rows.push(h >>> 0);
    }
    return { width: canvas.width, height: canvas.height, rows };
  });
  c.eq([img.width, img.height], [painted.width, painted.height], `${label}: the size of the picture the page paints`);
  let first = -1;
  for (let y = 0, i = 0; y < img.height && first < 0; y++) {
    let h = 0x811c9dc5;
    for (const end = i + img.width * 4; i < end; i++) h = Math.imul(h ^ img.data[i], 0x01000193);
    if (h >>> 0 !== painted.rows[y]) first = y;
  }
  c.check(first < 0, `${label}: every pixel as the page paints it` + (first < 0 ? '' : ` (row ${first} differs)`));
  if (asWritten) {
    c.eq(png[25], 2, `${label}: RGB, by the page's own encoder`);
    checkPngFile(c, png, img, label);
  }
}

const CRC = Array.from({ length: 256 }, (_, n) => {
  let k = n;
  for (let b = 0; b < 8; b++) k = k & 1 ? 0xedb88320 ^ (k >>> 1) : k >>> 1;
  return k >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};

// The file as a PNG reader takes it: the signature, IHDR first, IDAT, IEND
// last with nothing after it, every chunk's CRC right, and IDAT one zlib
// stream (its Adler-32 checked by the inflate) of exactly one filter byte
// (0 to 4) and the pixels for each row.
function checkPngFile(c, png, img, label) {
  c.eq([...png.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10], `${label}: the PNG signature`);
  const types = [], idat = [];
  let pos = 8, badCrc = [];
  while (pos + 12 <= png.length) {
    const len = png.readUInt32BE(pos);
    const type = png.toString('latin1', pos + 4, pos + 8);
    types.push(type);
    if (pos + 12 + len > png.length) break;
    if (png.readUInt32BE(pos + 8 + len) !== crc32(png.subarray(pos + 4, pos + 8 + len))) badCrc.push(type);
    if (type === 'IDAT') idat.push(png.subarray(pos + 8, pos + 8 + len));
    pos += 12 + len;
    if (type === 'IEND') break;
  }
  c.eq(pos, png.length, `${label}: the chunks fill the file exactly`);
  c.eq(badCrc, [], `${label}: chunks whose CRC is wrong`);
  c.check(types[0] === 'IHDR' && types[types.length - 1] === 'IEND' && types.includes('IDAT'), `${label}: the chunks' order (${types})`);
  let raw = null;
  try {
    raw = inflateSync(Buffer.concat(idat));
  } catch (e) {
    c.check(false, `${label}: IDAT does not inflate: ${e.message}`);
    return;
  }
  const stride = 1 + img.width * 3;
  c.eq(raw.length, stride * img.height, `${label}: the inflated rows' bytes`);
  let badFilter = -1;
  for (let y = 0; y < img.height && badFilter < 0; y++) if (raw[y * stride] > 4) badFilter = y;
  c.eq(badFilter, -1, `${label}: a row with no such filter`);
}

// A PDF's text with its compressed streams inflated: some engines keep the
// page tree in object streams.
function pdfText(buf) {
  const parts = [buf.toString('latin1')];
  for (let at = buf.indexOf('stream'); at >= 0; at = buf.indexOf('stream', at + 6)) {
    let start = at + 6;
    if (buf[start] === 0x0d) start++;
    if (buf[start] !== 0x0a) continue;
    const end = buf.indexOf('endstream', start);
    if (end < 0) break;
    try {
      parts.push(inflateSync(buf.subarray(start + 1, end)).toString('latin1'));
    } catch (_) {
      // not a deflated stream (or not one the page tree is in)
    }
  }
  return parts.join('\n');
}

const menuState = (page) =>
  page.evaluate(() => {
    const m = document.getElementById('menu');
    return {
      open: !m.hidden,
      focused: m.contains(document.activeElement) ? document.activeElement.dataset.id : null,
      at: [Math.round(m.getBoundingClientRect().left), Math.round(m.getBoundingClientRect().top)],
    };
  });
const menuOpen = (page) => page.waitForFunction(() => !document.getElementById('menu').hidden);
const run = (page) => page.evaluate(() => [window.ichiTest.depth(), window.ichiTest.minute(), window.ichiTest.waitKind()]);

// Whether the page kept the browser from acting on the letter keys pressed
// from now on (a listener after the page's sees what it did).
const watchDefault = (page) =>
  page.evaluate(() => {
    window.lettersPrevented = [];
    document.addEventListener('keydown', (e) => e.key.length === 1 && window.lettersPrevented.push(e.defaultPrevented));
  });

async function press(page, key, mods = []) {
  for (const m of mods) await page.keyboard.down(m);
  await page.keyboard.press(key);
  for (const m of mods.reverse()) await page.keyboard.up(m);
}

await suite('graph export', async (c, browser) => {
  {
    // The menu: right-click, its items and keys, the arrows, Esc closing
    // the menu while a run waits on 次, then Esc stopping the run.
    const page = await openPage(browser, html);
    await clickName(page, 'a2');
    await page.waitForFunction(() => window.ichiTest.waitKind() === 'next');
    const before = await run(page);
    // High enough for the whole menu to open below the pointer.
    await page.mouse.click(600, 50, { button: 'right' });
    await menuOpen(page);
    const items = await page.$$eval('#menu .item', (ns) => ns.map((n) => [n.querySelector('.label').textContent, n.querySelector('.key').textContent]));
    c.eq(items, [
      ['コピー', 'Ctrl+C'],
      ['保存（PNG）', 'Ctrl+S'],
      ['保存（SVG）', 'Ctrl+Shift+S'],
      ['印刷', 'Ctrl+P'],
      ['白紙のグラフを印刷', ''],
      ['ワークシートを印刷', ''],
      ['解答つきで印刷', ''],
      ['1 分戻る', 'PageUp'],
      ['一時停止／再開', 'P'],
      ['線に色をつける', ''],
      ['答えを表示', ''],
      ['細かい目盛り', ''],
      ['予想を描く', 'Y'],
      ['予想を消す', ''],
      ['予想と比べる', ''],
      ['予想をリンクでコピー', ''],
      ['みんなの予想', ''],
      ['問題を開く…', 'Ctrl+O'],
      ['問題を作る…', ''],
      ['問題集から選ぶ…', ''],
      ['この問題で配る', ''],
      ['リンクをコピー', ''],
      ['元の問題に戻す', ''],
      ['ヘルプ', 'F1'],
    ], 'the menu names its items and their keys');
    c.eq(await menuState(page), { open: true, focused: 'copy', at: [600, 50] }, 'a right-click opens the menu at the pointer, its first item focused');
    await press(page, 'ArrowDown');
    await press(page, 'ArrowDown');
    c.eq((await menuState(page)).focused, 'saveSvg', 'ArrowDown moves down the items');
    await press(page, 'ArrowUp');
    c.eq((await menuState(page)).focused, 'savePng', 'ArrowUp moves up');
    await press(page, 'End');
    const last = await page.$$eval('#menu .item[aria-disabled="false"]', (ns) => ns[ns.length - 1].dataset.id);
    c.eq((await menuState(page)).focused, last, 'End: the last item');
    await press(page, 'ArrowDown');
    c.eq((await menuState(page)).focused, 'copy', 'past the last item: the first again');
    await press(page, 'Escape');
    c.eq([(await menuState(page)).open, await run(page)], [false, before], 'Esc in the menu closes it; the run waits on');
    await press(page, 'Escape');
    c.eq((await run(page))[0], 0, 'Esc outside the menu stops every run');

    // A right-click on a button opens the menu and presses nothing; a click
    // outside the menu closes it and presses nothing either.
    // (The menu opens at the pointer: the left click goes above-left of it.)
    const a1 = await page.$eval('[data-name="a1"]', (e) => {
      const r = e.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2, r.left + 4, r.top + 4];
    });
    await page.mouse.click(a1[0], a1[1], { button: 'right' });
    await menuOpen(page);
    c.eq((await run(page))[0], 0, 'a right-click on Ａさん starts no run');
    await page.mouse.click(a1[2], a1[3]);
    c.eq([(await menuState(page)).open, (await run(page))[0]], [false, 0], 'a click outside the menu closes it and presses nothing');
    // The next click presses it (or the wait times out).
    await page.mouse.click(a1[2], a1[3]);
    await page.waitForFunction(() => window.ichiTest.depth() === 1);
    await press(page, 'Escape');

    // Shift+F10 and the menu key open it by the focused control.
    await page.focus('[data-name="syoki"]');
    await press(page, 'F10', ['Shift']);
    await menuOpen(page);
    const at = await page.$eval('[data-name="syoki"]', (e) => [Math.round(e.getBoundingClientRect().left), Math.round(e.getBoundingClientRect().top)]);
    const s1 = await menuState(page);
    c.check(s1.focused === 'copy' && Math.abs(s1.at[0] - at[0]) <= 45 && Math.abs(s1.at[1] - at[1]) <= 25, `Shift+F10 opens it by 初期画面 (at ${s1.at}, 初期画面 at ${at})`);
    await press(page, 'Escape');
    c.eq(await page.evaluate(() => document.activeElement.dataset.name), 'syoki', 'Esc: the focus goes back to 初期画面');
    if (page.can.menuKey) {
      await press(page, 'ContextMenu');
      await menuOpen(page);
      await press(page, 'ContextMenu');
      c.eq((await menuState(page)).open, false, 'the menu key again closes it');
      await press(page, 'ContextMenu');
      c.eq((await menuState(page)).open, true, 'the menu key opens it');
      await press(page, 'Escape');
    } else skipCheck(page, 'the menu key', 'its driver has no key value for it');
    c.eq(await page.errors(), [], 'menu: no script errors');
    await page.close();
  }

  {
    // A long press on a touch screen opens the menu and presses nothing; a
    // tap still presses once.
    // (A touch screen from before the load: Chromium reloads the page for it.)
    const page = await openPage(browser, html, { hasTouch: true });
    if (!page.can.longPress) skipCheck(page, 'a long press and taps', page.can.whyNoLongPress);
    else {
    const a1 = await page.$eval('[data-name="a1"]', (e) => {
      const r = e.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await page.touchscreen.touchStart(a1[0], a1[1]);
    await menuOpen(page);
    await page.touchscreen.touchEnd();
    // Whatever the lifted finger caused has been handled once the page has
    // drawn a frame after it.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    c.eq([(await menuState(page)).open, (await run(page))[0]], [true, 0], 'a long press on Ａさん opens the menu, no run');
    await page.touchscreen.tap(a1[0], a1[1]);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    c.eq([(await menuState(page)).open, (await run(page))[0]], [false, 0], 'a tap outside the menu closes it and presses nothing');
    await page.touchscreen.tap(a1[0], a1[1]);
    await page.waitForFunction(() => window.ichiTest.depth() === 1);
    c.eq((await menuState(page)).open, false, 'a tap presses Ａさん, with no menu');
    c.eq(await page.errors(), [], 'touch: no script errors');
    }
    await page.close();
  }

  {
    // Ctrl+C: the panel as shown, read back from the clipboard, at twice the
    // window's pixels, matching the table's points on the panel.
    const page = await openPage(browser, html);
    if (!(await page.clipboard(true))) {
      skipCheck(page, 'the copy read back from the clipboard', 'the driver cannot grant the page the clipboard');
      await page.close();
    } else {
    await runTo(page, { scenario: view.scenario, boxes: view.boxes, until: view.until });
    await watchDefault(page);
    await press(page, 'c', ['Control']);
    c.eq(await page.evaluate(() => window.lettersPrevented), [true], 'Ctrl+C is the page\'s');
    await page.waitForFunction(() => document.getElementById('export-status')?.textContent === 'グラフをコピーしました');
    const b64 = await page.evaluate(async () => {
      const items = await navigator.clipboard.read();
      const blob = await items[0].getType('image/png');
      const bytes = new Uint8Array(await blob.arrayBuffer());
      let s = '';
      for (const b of bytes) s += String.fromCharCode(b);
      return btoa(s);
    });
    const img = decodePng(Buffer.from(b64, 'base64'));
    c.eq([img.width, img.height], [PANEL.w * 2, PANEL.h * 2], 'the PNG is the panel at twice its pixels');
    checkPicture(c, img, 2, view.points, 'the copied graph');
    await checkSameAsCanvas(c, page, Buffer.from(b64, 'base64'), 'the copied graph', false);
    // The value boxes over the picture come with it: the clock's minute in
    // the time value box, white around its digits.
    const box = await page.$eval('[data-name="Text2"]', (e) => [parseFloat(e.style.left), parseFloat(e.style.top), e.value]);
    c.eq(box[2].trim(), String(view.until), 'the time value box shows the minute');
    const inBox = (x, y) => {
      const i = (Math.floor((box[1] + y) * 2) * img.width + Math.floor((box[0] + x) * 2)) * 4;
      return [img.data[i], img.data[i + 1], img.data[i + 2]];
    };
    c.eq(inBox(4, 4), [255, 255, 255], 'the time value box is white inside');
    let dark = 0;
    for (let y = 6; y < 24; y++) for (let x = 10; x < 38; x++) if (far(inBox(x, y), [0, 0, 0]) < 100) dark++;
    c.check(dark > 20, `the time value box shows its digits (${dark} dark px)`);
    c.eq(await page.errors(), [], 'copy: no script errors');
    await page.close();
    }
  }

  {
    // A browser without CompressionStream saves the browser's own PNG
    // (RGBA), the same picture.
    const page = await openPage(browser, html);
    const dl = await page.downloads();
    await runTo(page, { scenario: view.scenario, boxes: view.boxes, until: view.until });
    await page.evaluate(() => delete window.CompressionStream);
    await press(page, 's', ['Control']);
    const png = await dl.file('ichijikansu-graph.png');
    c.eq(png[25], 6, 'without CompressionStream: the browser\'s PNG, RGBA');
    await checkSameAsCanvas(c, page, png, 'the PNG saved without CompressionStream', false);
    c.eq(await page.errors(), [], 'save without CompressionStream: no script errors');
    dl.remove();
    await page.close();
  }

  {
    // At 3 device px per window px the copy is at least that sharp; where
    // the clipboard refuses images, the copy is a download.
    const page = await openPage(browser, html, { deviceScaleFactor: 3 });
    const dl = await page.downloads();
    await page.clipboard(false);
    await press(page, 'c', ['Control']);
    const file = await dl.file('ichijikansu-graph.png');
    const img = decodePng(file);
    c.eq([img.width, img.height], [PANEL.w * 3, PANEL.h * 3], 'ratio 3: the PNG at three times the pixels');
    checkPicture(c, img, 3, startView.points, 'the downloaded start graph');
    await checkSameAsCanvas(c, page, file, 'the downloaded start graph');
    await page.waitForFunction(() => /保存しました/.test(document.getElementById('export-status')?.textContent));
    c.eq(await page.errors(), [], 'copy as a download: no script errors');
    dl.remove();
    await page.close();
  }

  {
    // Ctrl+S saves the PNG; Ctrl+Shift+S the SVG, drawn as vectors, which
    // shows the same points when a browser draws it.
    const page = await openPage(browser, html);
    const dl = await page.downloads();
    await runTo(page, { scenario: view.scenario, boxes: view.boxes, until: view.until });
    await watchDefault(page);
    await press(page, 's', ['Control']);
    c.eq(await page.evaluate(() => window.lettersPrevented), [true], 'Ctrl+S is the page\'s, not the browser\'s save');
    const png = await dl.file('ichijikansu-graph.png');
    checkPicture(c, decodePng(png), 2, view.points, 'the saved PNG');
    await checkSameAsCanvas(c, page, png, 'the saved PNG');
    await press(page, 'S', ['Control', 'Shift']);
    const svg = (await dl.file('ichijikansu-graph.svg')).toString('utf8');
    c.check(/^<svg [^>]*viewBox="0 0 525 509"/.test(svg), 'the SVG is the panel\'s size');
    c.check(!/<image/.test(svg), 'the SVG holds no picture, only vectors');
    c.check(/<polyline /.test(svg) && />\(分\)<\/text>/.test(svg) && />\(m\)<\/text>/.test(svg), 'the SVG has the graph line as a polyline and the axes\' units as text');
    c.eq(await page.errors(), [], 'save: no script errors');
    await page.close();
    const look = await browser.newPage({ deviceScaleFactor: 2 });
    await look.setViewport({ width: PANEL.w, height: PANEL.h, deviceScaleFactor: 2 });
    await look.goto(pathToFileURL(join(dl.dir, 'ichijikansu-graph.svg')).href);
    const drawn = decodePng(await look.screenshot());
    checkPicture(c, drawn, 2, view.points, 'the SVG drawn');
    await look.close();
    dl.remove();
  }

  {
    // A teacher's problem (3000 m in 60 minutes) with its colours and
    // answers: lines of every pen, the answers' texts in their colours,
    // hundreds of shades (more than a palette holds), and a width in pixels
    // that is no multiple of four; saved, every pixel as painted.
    const page = await openPage(browser, html);
    const dl = await page.downloads();
    c.eq(await page.evaluate((f) => window.ichiOpenProblem(f), JSON.stringify(teachers.problem)), '', 'the 3000 m problem opens');
    await chooseFromMenu(page, 'colour');
    await chooseFromMenu(page, 'answers');
    c.eq(await page.evaluate(() => Module._ichi_view() & 3), 3, 'the colours and the answers are on');
    await runTo(page, { scenario: 'abus1', boxes: view.boxes, until: 50 });
    await press(page, 's', ['Control']);
    const png = await dl.file('ichijikansu-graph.png');
    const img = decodePng(png);
    const shades = new Set();
    for (let i = 0; i < img.data.length; i += 4) shades.add((img.data[i] << 16) | (img.data[i + 1] << 8) | img.data[i + 2]);
    c.check(shades.size > 256, `the 3000 m problem's graph has more shades than a palette (${shades.size})`);
    await checkSameAsCanvas(c, page, png, 'the 3000 m problem\'s saved PNG');
    c.eq(await page.errors(), [], 'the 3000 m problem saved: no script errors');
    dl.remove();
    await page.close();
  }

  {
    // Printed: one A4 page, the graph on white, the title, the axes and
    // which scenario and minute it shows; nothing of the green window.
    const page = await openPage(browser, html);
    await runTo(page, { scenario: view.scenario, boxes: view.boxes, until: view.until });
    if (page.pdf) {
      const pdf = pdfText(await page.pdf({ format: 'A4', printBackground: true }));
      c.eq((pdf.match(/\/Type \/Pages[\s\S]*?\/Count (\d+)/) || [])[1], '1', 'the print is one page');
      const box = pdf.match(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/);
      c.check(box && Math.abs(box[1] - 595) < 2 && Math.abs(box[2] - 842) < 2, `the page is A4 (${box && box.slice(1)})`);
    } else skipCheck(page, 'the print as a PDF', 'its driver does not print');
    if (page.can.print !== 'media') skipCheck(page, 'the page as printed', 'its driver cannot show the print media');
    else {
    await page.setViewport({ width: 794, height: 1123 });
    await page.emulateMediaType('print');
    const texts = await page.$eval('#print', (e) => [...e.children].map((n) => n.textContent).filter(Boolean));
    // The header as the desktop prints it, above the graph; the problem's text under it.
    c.eq(
      texts,
      [
        '１次関数の利用　公園と駅',
        'グラフ：Ａさん 自動　 ' + view.until + ' 分',
        '横軸：Ａさんが出発してからの時間（分）　縦軸：駅からの道のり（m）',
        '公園と駅の間に 4000 m のまっすぐな道があります。',
        'Ａさんは、公園を 0 分に出発し、分速 50 m で駅へ向かいました。',
        'Ｂさんは、公園を 10 分に出発し、分速 75 m で駅へ向かいました。',
        'バスは、駅を 0 分に出発し、分速 200 m で公園まで行き、そこで 10 分間休み、折り返して同じ速さで駅まで行き、そこで 10 分間休み、折り返して同じ速さで公園へ向かいました。',
      ],
      'the title, what it shows, the axes, the problem\'s text',
    );
    c.eq(await page.$eval('#print', (e) => [...e.children].map((n) => n.localName)), ['h2', 'p', 'p', 'canvas', 'p', 'p', 'p', 'p'], 'the header, the graph, the text');
    // Neither has a box on the page, whichever of its ancestors is left out.
    const hidden = await page.evaluate(() => ['stage', 'menu'].map((id) => document.getElementById(id).getClientRects().length));
    c.eq(hidden, [0, 0], 'the window and the menu are not printed');
    // (The grid is green too: the window's green is looked for around the graph.)
    const img = await shot(page);
    const r = await page.$eval('#print canvas', (e) => e.getBoundingClientRect().toJSON());
    let green = 0;
    for (let y = 0; y < img.height; y++)
      for (let x = 0; x < img.width; x++) {
        if (x >= r.left - 2 && x < r.right + 2 && y >= r.top - 2 && y < r.bottom + 2) continue;
        if (far(img.device(x, y), rgbOf('#008000')) < 60) green++;
      }
    c.eq(green, 0, 'no green of the window on the page');
    const s = r.width / PANEL.w;
    const at = (p) => img.at(r.left + (p.x - PANEL.x + 0.5) * s, r.top + (p.y - PANEL.y + 0.5) * s);
    const paper = view.points.filter((p) => insidePanel(p) && p.rgb === '#FFFFC0');
    const ink = view.points.filter((p) => insidePanel(p) && p.rgb === 'ink');
    c.check(paper.length > 0 && ink.length > 0, 'the table has paper and ink on the panel');
    for (const p of paper) c.eq(hexOf(at(p)), '#FFFFFF', `printed: ${p.what} is white`);
    for (const p of ink) c.check(far(at(p), [0, 0, 0]) <= 80, `printed: ${p.what} is ink (${hexOf(at(p))})`);
    await page.emulateMediaType(null);
    await page.setViewport({ width: 942, height: 605 });
    await page.waitForFunction(() => document.getElementById('stage').contains(document.elementFromPoint(600, 300)));

    // The blank graph: grid, axes and numbers, no line.
    await page.mouse.click(600, 300, { button: 'right' });
    await menuOpen(page);
    await page.click('#menu [data-id="printBlank"]');
    await page.setViewport({ width: 794, height: 1123 });
    await page.emulateMediaType('print');
    c.eq(await page.$eval('#print .what', (e) => e.textContent), '予想のグラフ　　名前（　　　　　　　　　　）', 'the blank graph says what it is for, with room for a name');
    const blank = await shot(page);
    const rb = await page.$eval('#print canvas', (e) => e.getBoundingClientRect().toJSON());
    const bat = (p) => blank.at(rb.left + (p.x - PANEL.x + 0.5) * s, rb.top + (p.y - PANEL.y + 0.5) * s);
    for (const p of ink) c.check(far(bat(p), [0, 0, 0]) > 100, `blank: no line at ${p.what} (${hexOf(bat(p))})`);
    // What the run drew in colour; the grid's green (its axes) the blank graph has too.
    const drawnPaper = view.points.filter((p) => insidePanel(p) && p.rgb !== 'ink' && p.rgb !== '#FFFFC0' && p.rgb !== '#008000');
    for (const p of drawnPaper) c.check(far(bat(p), rgbOf(p.rgb)) > 40, `blank: no ${p.what} (${hexOf(bat(p))})`);
    const grid = startView.points.filter((p) => insidePanel(p) && p.rgb !== '#FFFFC0');
    c.check(grid.length > 0, 'the table has grid points');
    for (const p of grid) c.check(far(bat(p), rgbOf(p.rgb)) <= (p.tolerance || 0) + 8, `blank: ${p.what} is ${hexOf(bat(p))}, expected ${p.rgb}`);
    c.eq(await page.errors(), [], 'print: no script errors');
    }
    await page.close();
  }
});
