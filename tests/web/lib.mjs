// What every web test shares: Debian's Chromium, headless, driven by
// puppeteer-core; the page opened from file://; pixels read from
// screenshots in the window's own coordinates.
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, existsSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));

// puppeteer-core comes from the build folder's `npm ci` (ICHI_NODE_MODULES),
// or from a node_modules beside the tests when run by hand.
function loadPuppeteer() {
  const places = [process.env.ICHI_NODE_MODULES, join(here, 'node_modules')].filter(Boolean);
  for (const p of places) {
    if (existsSync(join(p, 'puppeteer-core'))) return createRequire(join(resolve(p), 'x.js'))('puppeteer-core');
  }
  throw new Error('puppeteer-core not installed; run: npm ci --prefix <dir> and set ICHI_NODE_MODULES=<dir>/node_modules');
}

export const SKIP = 77;

export function htmlPath() {
  const p = process.argv[2] || process.env.ICHI_WEB_HTML;
  if (!p || !existsSync(p)) {
    console.log(`SKIP: no page at ${p || '(none given)'}; build it with make web`);
    process.exit(SKIP);
  }
  return resolve(p);
}

export function chromiumPath() {
  for (const p of [process.env.ICHI_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'].filter(Boolean))
    if (existsSync(p)) return p;
  console.log('SKIP: no chromium (Debian package: chromium)');
  process.exit(SKIP);
}

export async function launch({ extraArgs = [] } = {}) {
  const puppeteer = loadPuppeteer();
  const profile = mkdtempSync(join(tmpdir(), 'ichi-chromium-'));
  const args = [
    '--disable-gpu',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-extensions',
    '--disable-features=Translate,MediaRouter,OptimizationHints',
    '--font-render-hinting=none',
    '--hide-scrollbars',
    ...extraArgs,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: null,
  });
  const close = async () => {
    try {
      await browser.close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return { browser, close };
}

export const VIEW = { width: 942, height: 605 };

// A fresh tab at the window's size with the page loaded and started.
export async function openPage(browser, html, { deviceScaleFactor = 1, width = VIEW.width, height = VIEW.height } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  await page.setViewport({ width, height, deviceScaleFactor });
  await page.goto(pathToFileURL(html).href, { waitUntil: 'load' });
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  page.errors = errors;
  return page;
}

// ---- pixels -------------------------------------------------------------------

// A screenshot as RGB pixels, read with the window's own coordinates.
export async function shot(page) {
  const png = Buffer.from(await page.screenshot({ type: 'png', captureBeyondViewport: false }));
  const img = decodePng(png);
  const dpr = await page.evaluate(() => window.devicePixelRatio);
  return {
    ...img,
    dpr,
    png,
    // The colour at window pixel (x, y): the centre of its device pixels.
    at(x, y) {
      const px = Math.floor((x + 0.5) * dpr), py = Math.floor((y + 0.5) * dpr);
      const i = (py * img.width + px) * 4;
      return [img.data[i], img.data[i + 1], img.data[i + 2]];
    },
    device(px, py) {
      const i = (py * img.width + px) * 4;
      return [img.data[i], img.data[i + 1], img.data[i + 2]];
    },
  };
}

export const rgbOf = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
export const hexOf = (c) => '#' + c.map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase();
export const far = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

// Minimal PNG decoder (8-bit RGB/RGBA, no interlace), enough for Chromium's screenshots.
export function decodePng(buf) {
  let pos = 8;
  let width = 0, height = 0, colourType = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('ascii', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unsupported PNG');
      colourType = body[9];
    } else if (type === 'IDAT') idat.push(body);
    else if (type === 'IEND') break;
    pos += 12 + len;
  }
  const bpp = colourType === 6 ? 4 : colourType === 2 ? 3 : 0;
  if (!bpp) throw new Error('unsupported PNG colour type ' + colourType);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const out = Buffer.alloc(width * height * 4);
  const prev = Buffer.alloc(stride), cur = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)];
    raw.copy(cur, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? cur[x - bpp] : 0, b = prev[x], c = x >= bpp ? prev[x - bpp] : 0;
      let v = cur[x];
      if (f === 1) v += a;
      else if (f === 2) v += b;
      else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[x] = v & 0xff;
    }
    for (let x = 0; x < width; x++) {
      out[(y * width + x) * 4] = cur[x * bpp];
      out[(y * width + x) * 4 + 1] = cur[x * bpp + 1];
      out[(y * width + x) * 4 + 2] = cur[x * bpp + 2];
      out[(y * width + x) * 4 + 3] = bpp === 4 ? cur[x * bpp + 3] : 255;
    }
    cur.copy(prev);
  }
  return { width, height, data: out };
}

// ---- driving the page ----------------------------------------------------------

// Clicks a control by its name, as a pupil does: the mouse at its centre.
export async function clickName(page, name) {
  const box = await page.evaluate((n) => {
    const e = document.querySelector(`[data-name="${n}"]`);
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, name);
  await page.mouse.click(box.x, box.y);
}

export async function tick(page, names) {
  for (const n of names) {
    const on = await page.$eval(`[data-name="${n}"]`, (e) => e.checked);
    if (!on) await clickName(page, n);
  }
}

export async function setSpeed(page, text) {
  await page.$eval('[data-name="Combo1"]', (e, t) => {
    e.value = t;
  }, text);
}

export const clockText = (page) => page.$eval('[data-name="Text1"]', (e) => e.value);

// A tiny test runner: named cases, each failure reported, exit code 1 on any.
export function checker() {
  const failures = [];
  let checks = 0;
  return {
    failures,
    check(ok, message) {
      checks++;
      if (!ok) failures.push(message);
    },
    eq(actual, expected, message) {
      checks++;
      if (JSON.stringify(actual) !== JSON.stringify(expected))
        failures.push(`${message}: got ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
    },
    report(name) {
      if (failures.length) {
        console.log(`FAIL ${name}: ${failures.length} of ${checks} checks`);
        for (const f of failures) console.log('  - ' + f);
      } else console.log(`ok ${name}: ${checks} checks`);
      return failures.length === 0;
    },
  };
}

export function readJson(p) {
  return JSON.parse(readFileSync(p, 'utf8'));
}

// Panel pixel (x, y) in window pixels: the panel's drawing area starts at (410, 50).
export const onPanel = (x, y) => [x + 410, y + 50];

// Runs a scenario with these boxes ticked until `until`: 'end' (the run is
// over) or a minute, where the page holds the run inside that minute's pause
// so that it can be looked at. The speed box is set first (fast by default).
export async function runTo(page, { scenario, boxes = [], until = 'end', speed = '10' }) {
  await tick(page, boxes);
  await setSpeed(page, speed);
  if (until !== 'end') await page.evaluate((m) => window.ichiTest.holdAt(m), until);
  await clickName(page, scenario);
  if (until === 'end') await page.waitForFunction(() => window.ichiTest.depth() === 0);
  else await page.waitForFunction((m) => window.ichiTest.held() && window.ichiTest.minute() === m, {}, until);
}

// Checks a list of {what, x, y, rgb, tolerance} points on a screenshot.
export function checkPoints(c, img, points, label) {
  for (const p of points) {
    const want = rgbOf(p.rgb === 'ink' ? '#000000' : p.rgb);
    const got = img.at(p.x, p.y);
    c.check(far(got, want) <= (p.tolerance || 0), `${label}: ${p.what} at (${p.x}, ${p.y}) is ${hexOf(got)}, expected ${p.rgb}`);
  }
}

// Runs `body(c, browser)` with a fresh browser and reports; exit 1 on failure.
export async function suite(name, body) {
  const c = checker();
  const { browser, close } = await launch();
  try {
    await body(c, browser);
  } catch (e) {
    c.failures.push('threw: ' + (e && e.stack ? e.stack : e));
  } finally {
    await close();
  }
  process.exit(c.report(name) ? 0 : 1);
}
