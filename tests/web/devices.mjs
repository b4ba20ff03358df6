// The page on pupils' screens: the whole window fits, aspect kept, in phone,
// tablet and desktop views, upright and turned; its canvases stay crisp at
// fractional scales; small controls keep a fingertip's touch area; pinch
// zoom works; and no caption breaks where the window shows it on one line,
// also in an engine that rounds each glyph's width (WebKit).
import { pathToFileURL } from 'node:url';
import { htmlPath, openPage, suite, shot, hexOf, skipCheck } from './lib.mjs';

const html = htmlPath();
const RATIO = 942 / 605;

// A tab with this view, loaded in it (a phone's view fixes its layout
// viewport before the page runs).
async function openIn(browser, view) {
  const page = await browser.newPage({ deviceScaleFactor: view.deviceScaleFactor });
  try {
    await page.setViewport(view);
  } catch (e) {
    await page.close();
    throw e;
  }
  await page.goto(pathToFileURL(html).href);
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  return page;
}

// Where the page shows the window, and what lies at its far corner.
const placement = (page) =>
  page.evaluate(() => {
    const d = document.documentElement;
    const r = document.getElementById('stage').getBoundingClientRect();
    const end = document.querySelector('[data-name="end"]').getBoundingClientRect();
    const atEnd = document.elementFromPoint(end.left + end.width / 2, end.top + end.height / 2);
    const canvases = [...document.querySelectorAll('canvas')].map((c) => c.getBoundingClientRect()).map((b) => [b.left, b.top, b.right, b.bottom]);
    return { vw: d.clientWidth, vh: d.clientHeight, stage: [r.left, r.top, r.right, r.bottom], endShown: !!atEnd && atEnd.dataset.name === 'end', canvases };
  });

function checkFits(c, p, w, h, label) {
  const [l, t, r, b] = p.stage;
  c.eq([p.vw, p.vh], [w, h], `${label}: the visible area`);
  c.check(l >= -0.01 && t >= -0.01 && r <= w + 0.5 && b <= h + 0.5, `${label}: the window ${p.stage.map((v) => v.toFixed(1))} inside ${w} x ${h}`);
  c.check(Math.abs((r - l) / (b - t) - RATIO) < 0.005, `${label}: aspect ${((r - l) / (b - t)).toFixed(3)}`);
  c.check(Math.max((r - l) / w, (b - t) / h) > 0.99, `${label}: the window fills the width or the height`);
  c.check(p.endShown, `${label}: 終了 is on the screen`);
  for (const [cl, ct, cr, cb] of p.canvases) c.check(cl >= l - 1 && ct >= t - 1 && cr <= r + 1 && cb <= b + 1, `${label}: a canvas outside the window`);
}

await suite('devices', async (c, browser) => {
  {
    // Every size, in a phone or tablet's view (touch, meta viewport, ratio 2
    // or 3) and a desktop one; then the device turned after loading.
    const sizes = [[768, 1024], [390, 844], [1024, 768], [844, 390], [1280, 800], [1920, 1080], [800, 1280]];
    for (const mobile of [true, false]) {
      for (const [w, h] of sizes) {
        const view = { width: w, height: h, isMobile: mobile, hasTouch: mobile, deviceScaleFactor: mobile ? (w < 500 ? 3 : 2) : 1 };
        const label = `${mobile ? 'mobile' : 'desktop'} ${w}x${h}`;
        const page = await openIn(browser, view).catch((e) => (e.tooSmall ? null : Promise.reject(e)));
        if (!page) {
          skipCheck(browser, label, 'its window cannot get that small');
          continue;
        }
        checkFits(c, await placement(page), w, h, label);
        // Turned: the page fits the new shape.
        const turned = await page.setViewport({ ...view, width: h, height: w }).then(
          () => true,
          (e) => (e.tooSmall ? false : Promise.reject(e)),
        );
        if (!turned) {
          skipCheck(page, label + ' turned', 'its window cannot get that small');
          await page.close();
          continue;
        }
        await page.waitForFunction((W, H) => {
          const r = document.getElementById('stage').getBoundingClientRect();
          return r.right <= W + 0.5 && r.bottom <= H + 0.5 && Math.max(r.width / W, r.height / H) > 0.99;
        }, { timeout: 5000 }, h, w).catch(() => {});
        checkFits(c, await placement(page), h, w, label + ' turned');
        c.eq(await page.errors(), [], `${label}: no script errors`);
        await page.close();
      }
    }
  }

  {
    // Crisp at fractional scales: on the start screen, the paper inside the
    // axes holds only paper and grid green, no blend of the two, at every
    // device pixel.
    for (const [w, h, dpr] of [[1280, 800, 1], [1280, 800, 2], [1024, 768, 1], [1366, 768, 1], [1000, 700, 1.5]]) {
      if (browser.engine === 'webkit' && !Number.isInteger(dpr)) {
        skipCheck(browser, `the bare grid at ratio ${dpr}`, 'its window takes only whole ratios (GDK_SCALE)');
        continue;
      }
      const page = await openPage(browser, html, { width: w, height: h, deviceScaleFactor: dpr });
      const img = await shot(page);
      const { left, top, s } = await page.evaluate(() => {
        const r = document.getElementById('stage').getBoundingClientRect();
        return { left: r.left, top: r.top, s: r.width / 942 };
      });
      // Panel pixels 75-465 across and 45-435 down: right of the metres
      // axis, above the minutes axis, below "(m)".
      const x0 = Math.ceil((left + (410 + 75) * s) * dpr), x1 = Math.floor((left + (410 + 465) * s) * dpr);
      const y0 = Math.ceil((top + (50 + 45) * s) * dpr), y1 = Math.floor((top + (50 + 435) * s) * dpr);
      const blended = new Map();
      let n = 0, green = 0;
      for (let y = y0; y <= y1; y++)
        for (let x = x0; x <= x1; x++) {
          const hex = hexOf(img.device(x, y));
          if (hex === '#008000') green++;
          else if (hex !== '#FFFFC0') {
            n++;
            blended.set(hex, (blended.get(hex) || 0) + 1);
          }
        }
      c.check(green > 1000, `${w}x${h} at ratio ${dpr}: the grid is there (${green} green pixels)`);
      c.eq(n, 0, `${w}x${h} at ratio ${dpr}: blended pixels on the bare grid (${[...blended].slice(0, 4).map((e) => e.join(' ')).join(', ')})`);
      await page.close();
    }
  }

  {
    // A tablet's view, where the scale makes the check boxes 14-19 px: each
    // control answers a touch over at least 24 x 24 CSS px, none takes
    // another's, and a tap beside a box (outside its own square) ticks it
    // once. Two fingers may zoom the page.
    for (const [w, h] of [[768, 1024], [1024, 768]]) {
      const page = await openIn(browser, { width: w, height: h, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
      const areas = await page.evaluate(() => {
        const owner = (e) => (e && e.tagName === 'LABEL' ? e.control : e);
        const out = [];
        for (const e of document.querySelectorAll('#stage button, #stage input[type=checkbox], #stage input[data-name="Combo1"]')) {
          const r = e.getBoundingClientRect();
          const cx = r.left + r.width / 2, cy = r.top + r.height / 2;
          let l = Infinity, t = Infinity, rr = -Infinity, b = -Infinity, beside = null;
          // Whole CSS px: a driver that taps only there (W3C actions) taps the point found.
          for (let y = Math.round(cy) - 30; y <= cy + 30; y += 1)
            for (let x = Math.round(cx) - 40; x <= cx + 40; x += 1) {
              let got = owner(document.elementFromPoint(x, y));
              if (got && got.closest) got = got.closest('#stage button, #stage input') || got;
              if (got !== e) continue;
              l = Math.min(l, x), t = Math.min(t, y), rr = Math.max(rr, x), b = Math.max(b, y);
              const outside = x < r.left - 2 || x > r.right + 2 || y < r.top - 2 || y > r.bottom + 2;
              if (outside && !beside) beside = [x, y];
            }
          const centre = owner(document.elementFromPoint(cx, cy));
          out.push({ name: e.dataset.name || e.id, own: [r.width, r.height], w: rr - l + 1, h: b - t + 1, centre: !!centre && (centre === e || e.contains(centre)), beside, check: e.type === 'checkbox' });
        }
        return out;
      });
      for (const a of areas) {
        c.check(a.centre, `${w}x${h}: ${a.name} answers at its centre`);
        c.check(a.w >= 24 && a.h >= 24, `${w}x${h}: ${a.name} (${a.own.map((v) => v.toFixed(1))}) answers over ${a.w} x ${a.h} CSS px`);
      }
      const small = areas.filter((a) => a.check && Math.min(...a.own) < 24);
      c.check(small.length === 5, `${w}x${h}: the check boxes are smaller than 24 px here (${small.length})`);
      for (const a of small) {
        if (!a.beside) continue;
        await page.touchscreen.tap(a.beside[0], a.beside[1]);
        c.eq(await page.$eval(`[data-name="${a.name}"]`, (e) => e.checked), true, `${w}x${h}: a tap beside ${a.name} ticks it`);
      }
      c.check(small.every((a) => a.beside), `${w}x${h}: every small box answers beside its square`);
      // Two fingers may zoom: the viewport allows it, and no element under a
      // finger on the window, nor any of its ancestors, refuses a pinch.
      // (Headless Chromium synthesises no pinch to try it with.)
      const pinch = await page.evaluate(() => {
        const meta = document.querySelector('meta[name=viewport]').content.replace(/\s/g, '');
        const refuses = [];
        for (const e of document.querySelectorAll('#stage *, #stage')) {
          for (let n = e; n; n = n.parentElement) {
            const t = getComputedStyle(n).touchAction;
            if (!(t === 'auto' || t === 'manipulation' || t.includes('pinch-zoom'))) refuses.push(`${n.tagName}.${n.className}: ${t}`);
          }
        }
        return { scalable: !/user-scalable=(no|0)/.test(meta) && !/maximum-scale=1(\.0*)?(,|$)/.test(meta), refuses: [...new Set(refuses)] };
      });
      c.eq(pinch, { scalable: true, refuses: [] }, `${w}x${h}: pinch zoom allowed`);
      await page.close();
    }
  }

  {
    // Captions: in the window every button's caption is on one line. Here
    // too, and also when canvas text is measured with each glyph's advance
    // rounded to a whole pixel, as WebKit does. No caption runs outside its
    // button.
    for (const rounded of [false, true]) {
      for (const [w, h] of [[942, 605], [1280, 800], [768, 1024]]) {
        if (rounded && browser.engine === 'webkit') {
          skipCheck(browser, 'captions with glyphs rounded by a script', 'the engine rounds them itself, which the first pass saw');
          continue;
        }
        const page = await browser.newPage();
        if (rounded)
          await page.beforeLoad(() => {
            const measure = CanvasRenderingContext2D.prototype.measureText;
            CanvasRenderingContext2D.prototype.measureText = function (text) {
              const m = measure.call(this, text);
              const width = [...text].reduce((sum, ch) => sum + Math.round(measure.call(this, ch).width), 0);
              return new Proxy(m, { get: (t, k) => (k === 'width' ? width : t[k]) });
            };
          });
        await page.setViewport({ width: w, height: h });
        await page.goto(pathToFileURL(html).href);
        await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
        const captions = await page.evaluate(() => {
          const L = JSON.parse(Module.UTF8ToString(Module._ichi_layout()));
          return L.buttons.map((b) => {
            const e = document.querySelector(`[data-name="${b.name}"]`);
            const range = document.createRange();
            range.selectNodeContents(e);
            const tops = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
            const t = range.getBoundingClientRect(), r = e.getBoundingClientRect();
            return { name: b.name, text: e.textContent === b.caption, lines: tops.size, inside: t.left >= r.left && t.right <= r.right && t.top >= r.top && t.bottom <= r.bottom };
          });
        });
        const label = `${w}x${h}${rounded ? ', glyphs rounded' : ''}`;
        c.eq(captions.filter((k) => !k.text || k.lines !== 1).map((k) => k.name), [], `${label}: captions broken onto two lines`);
        c.eq(captions.filter((k) => !k.inside).map((k) => k.name), [], `${label}: captions outside their buttons`);
        await page.close();
      }
    }
  }
});
