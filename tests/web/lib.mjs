// What every web test shares: the page opened from file:// in one of three
// engines, driven through one small API so that a test does not care which;
// pixels read from screenshots in the window's own coordinates.
//   ICHI_WEB_ENGINE=chromium  Debian's Chromium, headless, puppeteer-core (CDP)
//   ICHI_WEB_ENGINE=firefox   Debian's Firefox ESR, headless, puppeteer-core (WebDriver BiDi)
//   ICHI_WEB_ENGINE=webkit    WebKitGTK's MiniBrowser under Xvfb, W3C WebDriver (webdriver.mjs)
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync, existsSync, readFileSync, writeFileSync, appendFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname, basename } from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { startWebKit, miniBrowserPath, onPath, keyValue } from './webdriver.mjs';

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
export const ENGINES = ['chromium', 'firefox', 'webkit'];

export function engineName() {
  const e = process.env.ICHI_WEB_ENGINE || 'chromium';
  if (!ENGINES.includes(e)) throw new Error(`ICHI_WEB_ENGINE=${e}: expected one of ${ENGINES.join(', ')}`);
  return e;
}

// What did not run goes on the run's list ($ICHI_SKIPS, which make test sums
// up in one line): kind 'missing' (a tool or file this machine lacks) or
// 'driver' (a thing the engine or its driver cannot do), each named
// web_<test>_<engine> as CTest names it.
function recordSkip(kind, why) {
  const test = `web_${basename(process.argv[1] || '?', '.mjs')}_${process.env.ICHI_WEB_ENGINE || 'chromium'}`;
  if (process.env.ICHI_SKIPS) appendFileSync(process.env.ICHI_SKIPS, `${kind}\t${test}\t${why}\n`);
}

// The whole test cannot run for want of a tool or a file: skipped (77), and
// under CI=true failed, since there a missing tool is a hole no one sees.
function skipTest(why) {
  console.log('SKIP: ' + why);
  recordSkip('missing', why);
  if (process.env.CI === 'true') {
    console.log('FAIL: a test skipped under CI=true');
    process.exit(1);
  }
  process.exit(SKIP);
}

export function htmlPath() {
  const p = process.argv[2] || process.env.ICHI_WEB_HTML;
  if (!p || !existsSync(p)) skipTest(`no page at ${p || '(none given)'}; build it with make web`);
  return resolve(p);
}

// An engine that is not installed: suite() reports the test as skipped.
export class EngineMissing extends Error {}
function skip(reason) {
  throw new EngineMissing(reason);
}

function firstFile(paths, missing) {
  for (const p of paths.filter(Boolean)) if (existsSync(p)) return p;
  skip(missing);
}

export const chromiumPath = () =>
  firstFile([process.env.ICHI_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser'], 'no chromium (Debian package: chromium)');
export const firefoxPath = () =>
  firstFile([process.env.ICHI_FIREFOX, '/usr/bin/firefox-esr', '/usr/bin/firefox'], 'no Firefox (Debian package: firefox-esr)');

// Says on the test's output that one check does not run in this engine, and
// why: a thing its driver or build cannot do, which CI lists but does not fail.
export function skipCheck(page, what, why) {
  console.log(`skipped in ${page.engine}: ${what} (${why})`);
  recordSkip('driver', `${what} (${why})`);
}

// Says that a comparison with what was recorded does not hold here (another
// version of the engine draws its own way): listed, not failed.
export function notCompared(what, why) {
  console.log(`not compared: ${what} (${why})`);
  recordSkip('version', `${what} (${why})`);
}

// The engine-neutral page:
//   engine, goto(url), setViewport({width, height, deviceScaleFactor, hasTouch})
//   (an error with tooSmall set where the engine's window cannot get that small),
//   beforeLoad(fn) (puppeteer's engines),
//   evaluate(fn, ...args), waitForFunction(fn, options, ...args), $eval, $$eval,
//   mouse.click(x, y, {clickCount}), click(selector, {clickCount, scroll})
//   (at the element's centre once it stands still there, see steadyPoint),
//   focus(selector),
//   touchscreen.tap(x, y), touchscreen.pinch(x, y, from, to) (two fingers
//   about (x, y), moved apart from `from` to `to` px each side, and lifted),
//   keyboard.press/down/up(key), keyboard.type(text),
//   select(selector, value), screenshot() -> PNG bytes, title(),
//   errors() -> script errors seen, requests (URLs the engine saw asked for,
//   or null where it cannot see them), window.__ichiRefused in the page (the
//   requests its policy refused) and refusals (which of them it holds: 'all',
//   'after the load' or 'none'), downloads() -> { dir, file(name), remove() },
//   clipboard(allow) (true where set, null where the engine cannot grant it),
//   pdf(options) or null, emulateMediaType(type) where can.print is 'media',
//   can.longPress (a held finger is a touch), can.menuKey (the driver sends
//   the menu key), close().
// How long a wait for a condition lasts unless told: only a failing test
// waits this long.
const WAIT = 60000;
const inPage = (fn) => `return (${fn}).apply(null, arguments);`;

// A function of what a selector finds, composed here into one function for
// the engine to run in the page: the page's policy allows no eval, so the
// page must not have to build a function from text.
const composed = (src) => (0, eval)(src); // Node's eval, not the page's
const onElement = (fn) =>
  composed(`(sel, ...a) => { const e = document.querySelector(sel); if (!e) throw new Error('no element ' + sel); return (${fn})(e, ...a); }`);
const onElements = (fn) => composed(`(sel, ...a) => (${fn})([...document.querySelectorAll(sel)], ...a)`);

// Asks fn in the page on each of its frames until it is true, as puppeteer
// does; a script composed here, so that the page evaluates no text.
function pollScript(fn) {
  return `const [until, ...a] = arguments; const f = (${fn});
    return new Promise((resolve, reject) => {
      const again = () => {
        let v;
        try { v = f(...a); } catch (e) { reject(e); return; }
        if (v) resolve(v); else if (Date.now() > until) resolve(null); else requestAnimationFrame(again);
      };
      again();
    });`;
}

// Where a click on `sel` lands on it: the centre of its box, once the box
// has stayed put over two animation frames and the element (or a child of
// it) is what the page finds at that point. An engine may still move it
// when asked: WebKit and Firefox scroll a text box the page has just focused
// into view at the next frame or the one after, over a scroll made
// meanwhile. With `scroll`, the element is scrolled into the middle of its
// scrolling box first, and again whenever it has left the window. (It gives
// up before WebDriver's 30 s for a script, so that it can say why.)
async function steadyPoint(page, sel, opts = {}) {
  // WebKitWebDriver now and then answers a script that only looks with
  // "Could not parse script result"; looking again is safe.
  for (let i = 0; ; i++) {
    try {
      return await steadyPointOnce(page, sel, opts);
    } catch (e) {
      if (i >= 2 || !/Could not parse script result/.test(e.message)) throw e;
    }
  }
}

async function steadyPointOnce(page, sel, { scroll = false, timeout = 20000 } = {}) {
  const r = await page.evaluate(
    (sel, until, scroll) =>
      new Promise((resolve) => {
        let last = '', still = 0, at = null;
        const look = () => {
          const e = document.querySelector(sel);
          if (!e) return resolve({ why: 'no element ' + sel });
          const b = e.getBoundingClientRect();
          const x = b.left + b.width / 2, y = b.top + b.height / 2;
          const inside = x >= 0 && y >= 0 && x < innerWidth && y < innerHeight;
          if (scroll && !inside) {
            e.scrollIntoView({ block: 'center' });
            last = '';
            still = 0;
          } else {
            at = inside ? document.elementFromPoint(x, y) : null;
            const box = [b.left, b.top, b.width, b.height].join(' ');
            still = box === last && at && (at === e || e.contains(at)) ? still + 1 : 0;
            last = box;
            if (still >= 2) return resolve({ point: [x, y] });
          }
          if (Date.now() > until)
            return resolve({ why: `${sel} at ${last || 'no steady place'} is not what a click there meets (${at ? at.tagName + (at.id ? '#' + at.id : '') : inside ? 'nothing' : 'outside the window'})` });
          requestAnimationFrame(look);
        };
        look();
      }),
    sel,
    Date.now() + timeout,
    scroll,
  );
  if (!r.point) throw new Error('click: ' + r.why);
  return r.point;
}

// The same behaviour for every engine, written once over evaluate.
function common(page) {
  page.$eval = (sel, fn, ...args) => page.evaluate(onElement(String(fn)), sel, ...args);
  page.$$eval = (sel, fn, ...args) => page.evaluate(onElements(String(fn)), sel, ...args);
  page.click = async (sel, { scroll = false, ...options } = {}) => {
    const [x, y] = await steadyPoint(page, sel, { scroll });
    await page.mouse.click(x, y, options);
  };
  // As a list's choice is made: the value set, then input and change.
  page.select = (sel, value) =>
    page.$eval(
      sel,
      (e, v) => {
        e.value = v;
        e.dispatchEvent(new Event('input', { bubbles: true }));
        e.dispatchEvent(new Event('change', { bubbles: true }));
        return e.value;
      },
      value,
    );
  // As a script gives the focus: the element's own focus().
  page.focus = (sel) => page.$eval(sel, (e) => e.focus());
  page.title = () => page.evaluate(() => document.title);
  return page;
}

// Downloads of a Chromium tab land in a fresh folder: file(name) waits until
// the first download called `name` is whole and gives its bytes.
async function cdpDownloads(p) {
  const dir = mkdtempSync(join(tmpdir(), 'ichi-downloads-'));
  const cdp = await p.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, eventsEnabled: true });
  const done = new Map();
  cdp.on('Browser.downloadWillBegin', (e) => done.set(e.guid, { name: e.suggestedFilename, state: 'going' }));
  cdp.on('Browser.downloadProgress', (e) => {
    if (done.has(e.guid) && e.state !== 'inProgress') done.get(e.guid).state = e.state;
  });
  return {
    dir,
    async file(name) {
      for (;;) {
        const d = [...done.values()].find((v) => v.name === name);
        if (d && d.state !== 'going') {
          if (d.state !== 'completed') throw new Error(`download of ${name}: ${d.state}`);
          return readFileSync(join(dir, name));
        }
        await new Promise((r) => cdp.once('Browser.downloadProgress', r));
      }
    },
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// Where the driver shows no downloads (Firefox over BiDi, WebKit): what the
// page hands the browser to save, a blob behind a link with a download name,
// is taken in the page as the link is clicked, and written to a fresh folder.
async function pageDownloads(page) {
  const dir = mkdtempSync(join(tmpdir(), 'ichi-downloads-'));
  console.log(`downloads in ${page.engine}: taken in the page as its link is clicked (the driver shows no downloads)`);
  await page.evaluate(() => {
    const blobs = new Map();
    const made = URL.createObjectURL;
    URL.createObjectURL = (b) => {
      const u = made.call(URL, b);
      blobs.set(u, b);
      return u;
    };
    window.__ichiDownloads = {};
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function () {
      if (!this.download || !blobs.has(this.href)) return click.call(this);
      const name = this.download;
      blobs
        .get(this.href)
        .arrayBuffer()
        .then((a) => {
          let t = '';
          for (const b of new Uint8Array(a)) t += String.fromCharCode(b);
          if (!(name in window.__ichiDownloads)) window.__ichiDownloads[name] = btoa(t);
        });
    };
  });
  return {
    dir,
    async file(name) {
      const b64 = await page.waitForFunction((n) => window.__ichiDownloads[n], {}, name);
      const bytes = Buffer.from(typeof b64 === 'string' ? b64 : await b64.jsonValue(), 'base64');
      writeFileSync(join(dir, name), bytes);
      return bytes;
    },
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// A clipboard that takes no images, as a browser without the permission.
async function refuseClipboard(page) {
  await page.evaluate(() => {
    if (navigator.clipboard) navigator.clipboard.write = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
  });
  return true;
}

// Where the two fingers of a pinch about (x, y) stand at each step, from
// `from` px each side of it to `to`: [[x0, y], [x1, y]] a step.
function pinchSteps(x, y, from, to, steps = 10) {
  const out = [];
  for (let i = 0; i <= steps; i++) {
    const d = from + ((to - from) * i) / steps;
    out.push([[Math.round(x - d), Math.round(y)], [Math.round(x + d), Math.round(y)]]);
  }
  return out;
}

// Two fingers as W3C actions (Firefox over BiDi, WebKit over WebDriver):
// one pointer source each, moving together a step at a time.
function pinchActions(steps, origin) {
  return [0, 1].map((f) => ({
    type: 'pointer',
    id: `finger${f}`,
    parameters: { pointerType: 'touch' },
    actions: [
      { type: 'pointerMove', x: steps[0][f][0], y: steps[0][f][1], ...origin },
      { type: 'pointerDown', button: 0 },
      ...steps.slice(1).map(([a, b]) => ({ type: 'pointerMove', x: [a, b][f][0], y: [a, b][f][1], duration: 16, ...origin })),
      { type: 'pointerUp', button: 0 },
    ],
  }));
}

// Chromium and Firefox: a puppeteer page, its own API already this one.
function puppeteerPage(engine, p) {
  // Key names as in Chromium's puppeteer; over BiDi the space bar is ' ' only.
  const key = (k) => (k === 'Space' ? ' ' : k);
  const errors = [];
  p.on('pageerror', (e) => errors.push(String(e)));
  p.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  // Requests the page's policy refuses, from before its first script on.
  p.evaluateOnNewDocument(() => {
    window.__ichiRefused = [];
    document.addEventListener('securitypolicyviolation', (e) => window.__ichiRefused.push(e.blockedURI || e.violatedDirective));
  });
  const requests = engine === 'chromium' ? [] : null;
  // Firefox's BiDi network events leave out file:// loads, so what it would
  // report is not the whole truth: it reports nothing instead.
  if (requests) p.on('request', (r) => requests.push(r.url()));
  const page = {
    engine,
    requests,
    can:
      engine === 'firefox'
        ? { longPress: false, whyNoLongPress: 'the harness sends Firefox a finger only as a whole tap', menuKey: false, print: 'pdf' }
        : { longPress: true, menuKey: true, print: 'media' },
    // Firefox turns file:// requests away before its policy, with no event.
    refusals: engine === 'firefox' ? 'none' : 'all',
    goto: (url) => p.goto(url, { waitUntil: 'load' }),
    // Runs fn in each document the tab loads from now on, before its scripts.
    beforeLoad: (fn) => p.evaluateOnNewDocument(fn),
    setViewport: (v) => p.setViewport({ deviceScaleFactor: 1, ...v }),
    evaluate: (fn, ...args) => p.evaluate(fn, ...args),
    // Puppeteer's own waitForFunction builds its function in the page with
    // eval, which the page's policy refuses.
    async waitForFunction(fn, options = {}, ...args) {
      const until = Date.now() + (options.timeout ?? WAIT);
      const r = await p.evaluate(composed(`(function () { ${pollScript(String(fn))} })`), until, ...args);
      if (!r) throw new Error(`waitForFunction timed out: ${String(fn).slice(0, 120)}`);
      return r;
    },
    // Over BiDi puppeteer counts the clicks only by `count`.
    mouse: { click: (x, y, o = {}) => p.mouse.click(x, y, { ...o, count: o.clickCount ?? o.count }) },
    touchscreen: {
      // Firefox refuses the touch puppeteer sends (with a contact size:
      // NS_ERROR_ILLEGAL_VALUE); a plain W3C touch action it takes.
      tap: (x, y) =>
        engine === 'firefox'
          ? p.browser().connection.send('input.performActions', {
              context: p.mainFrame()._id,
              actions: [
                {
                  type: 'pointer',
                  id: 'finger',
                  parameters: { pointerType: 'touch' },
                  actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y) }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
                },
              ],
            })
          : p.touchscreen.tap(x, y),
      touchStart: (x, y) => p.touchscreen.touchStart(x, y),
      touchEnd: () => p.touchscreen.touchEnd(),
      // Chromium: touch points straight into its input (CDP), as a
      // touchscreen gives them, so that the browser itself may zoom.
      async pinch(x, y, from, to) {
        const steps = pinchSteps(x, y, from, to);
        if (engine === 'firefox') {
          await p.browser().connection.send('input.performActions', { context: p.mainFrame()._id, actions: pinchActions(steps, {}) });
          return;
        }
        const cdp = await p.createCDPSession();
        const points = ([a, b]) => [{ x: a[0], y: a[1], id: 0 }, { x: b[0], y: b[1], id: 1 }];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(steps[0]) });
        for (const s of steps.slice(1)) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points(s) });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await cdp.detach();
      },
    },
    keyboard: {
      press: (k) => p.keyboard.press(key(k)),
      down: (k) => p.keyboard.down(key(k)),
      up: (k) => p.keyboard.up(key(k)),
      type: (t) => p.keyboard.type(t),
    },
    screenshot: async () => Buffer.from(await p.screenshot({ type: 'png', captureBeyondViewport: false })),
    errors: async () => errors.slice(),
    downloads: () => (engine === 'chromium' ? cdpDownloads(p) : pageDownloads(page)),
    // The clipboard as the page finds it: refusing images, or granting them.
    async clipboard(allow) {
      if (engine !== 'chromium') return allow ? null : refuseClipboard(page);
      const cdp = await p.createCDPSession();
      if (allow) await cdp.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
      else
        for (const name of ['clipboard-write', 'clipboard-read']) await cdp.send('Browser.setPermission', { permission: { name }, setting: 'denied' });
      return true;
    },
    pdf: engine === 'webkit' ? null : async (o) => Buffer.from(await p.pdf(o)),
    emulateMediaType: (t) => p.emulateMediaType(t),
    close: () => p.close(),
    puppeteer: p,
  };
  return common(page);
}

// WebKitWebDriver releases a right button as the left one, with a click, and
// leaves the right one held for the next press: a right-click there is the
// events a browser sends for one, dispatched in the page at that point.
let saidRightClick = false;
async function rightClickInPage(page, x, y) {
  if (!saidRightClick) console.log(`right-clicks in ${page.engine}: dispatched in the page (its driver releases the right button as the left)`);
  saidRightClick = true;
  await page.evaluate(
    (x, y) => {
      const at = document.elementFromPoint(x, y) || document.body;
      const base = { bubbles: true, cancelable: true, composed: true, clientX: x, clientY: y, button: 2, view: window };
      const pointer = { ...base, pointerId: 1, pointerType: 'mouse', isPrimary: true };
      at.dispatchEvent(new PointerEvent('pointerdown', { ...pointer, buttons: 2 }));
      at.dispatchEvent(new MouseEvent('mousedown', { ...base, buttons: 2 }));
      at.dispatchEvent(new MouseEvent('contextmenu', { ...base, buttons: 2 }));
      at.dispatchEvent(new PointerEvent('pointerup', { ...pointer, buttons: 0 }));
      at.dispatchEvent(new MouseEvent('mouseup', { ...base, buttons: 0 }));
    },
    x,
    y,
  );
}

// WebKit: one MiniBrowser window per pixel ratio, each page a fresh load in it.
function webdriverPage(engine, wk, release) {
  const s = wk.session;
  const keysDown = new Set();
  const page = {
    engine,
    requests: null,
    // Its driver's finger reaches the page as the mouse: a tap is a click, and a held finger no long press.
    can: { longPress: false, whyNoLongPress: 'its driver sends a finger as the mouse', menuKey: false, print: null },
    refusals: 'after the load',
    async goto(url) {
      await s.cmd('POST', '/url', { url });
      // Script errors and refused requests from here on (WebDriver runs no
      // script before the page's own); an error in start-up shows as a page
      // that never gets ready.
      await page.evaluate(() => {
        window.__ichiRefused = [];
        document.addEventListener('securitypolicyviolation', (e) => window.__ichiRefused.push(e.blockedURI || e.violatedDirective));
        window.__ichiErrors = [];
        window.addEventListener('error', (e) => window.__ichiErrors.push(String(e.message)));
        window.addEventListener('unhandledrejection', (e) => window.__ichiErrors.push(String(e.reason)));
        const original = console.error;
        console.error = (...a) => {
          window.__ichiErrors.push(a.map(String).join(' '));
          original.apply(console, a);
        };
      });
    },
    async setViewport({ width, height, deviceScaleFactor = 1 }) {
      if (deviceScaleFactor !== wk.dpr) throw new Error(`this WebKit window has ratio ${wk.dpr}; open a page with deviceScaleFactor ${deviceScaleFactor}`);
      // The window's frame and toolbar take what the page does not get.
      for (let i = 0; i < 3; i++) {
        const [iw, ih, ow, oh] = await page.evaluate(() => [innerWidth, innerHeight, outerWidth, outerHeight]);
        if (iw === Math.floor(width) && ih === Math.floor(height)) return;
        await s.cmd('POST', '/window/rect', { width: Math.floor(width) + ow - iw, height: Math.floor(height) + oh - ih });
      }
      const [iw, ih] = await page.evaluate(() => [innerWidth, innerHeight]);
      if (iw !== Math.floor(width) || ih !== Math.floor(height)) {
        const e = new Error(`WebKit window is ${iw}x${ih}, not ${width}x${height}`);
        // MiniBrowser's toolbar keeps its window from getting narrower.
        e.tooSmall = iw > Math.floor(width) || ih > Math.floor(height);
        throw e;
      }
    },
    // A string is a script, run as the driver runs one (a library's source,
    // which puts itself on window).
    evaluate: (fn, ...args) => s.execute(typeof fn === 'string' ? fn : inPage(fn), args),
    // In pieces shorter than WebDriver's 30 s for a script, so that a wait
    // may last longer (a first page on a loaded machine).
    async waitForFunction(fn, options = {}, ...args) {
      const end = Date.now() + (options.timeout ?? WAIT);
      for (;;) {
        const r = await s.execute(pollScript(String(fn)), [Math.min(end, Date.now() + 20000), ...args]);
        if (r) return r;
        if (Date.now() >= end) throw new Error(`waitForFunction timed out: ${String(fn).slice(0, 120)}`);
      }
    },
    mouse: {
      async click(x, y, { clickCount = 1, button = 'left' } = {}) {
        if (button === 'right') return rightClickInPage(page, x, y);
        const b = { left: 0, middle: 1, right: 2 }[button];
        const acts = [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' }];
        for (let i = 0; i < clickCount; i++) acts.push({ type: 'pointerDown', button: b }, { type: 'pointerUp', button: b });
        await s.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: acts }]);
      },
    },
    touchscreen: {
      // A finger put down and held (its state kept by the driver), then lifted.
      touchStart: (x, y) =>
        s.actions([
          {
            type: 'pointer',
            id: 'finger',
            parameters: { pointerType: 'touch' },
            actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' }, { type: 'pointerDown', button: 0 }],
          },
        ]),
      touchEnd: () => s.actions([{ type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' }, actions: [{ type: 'pointerUp', button: 0 }] }]),
      pinch: (x, y, from, to) => s.actions(pinchActions(pinchSteps(x, y, from, to), { origin: 'viewport' })),
      async tap(x, y) {
        await s.actions([
          {
            type: 'pointer',
            id: 'finger',
            parameters: { pointerType: 'touch' },
            actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
          },
        ]);
      },
    },
    keyboard: {
      press: (k) => s.actions([{ type: 'key', id: 'keys', actions: [{ type: 'keyDown', value: keyValue(k) }, { type: 'keyUp', value: keyValue(k) }] }]),
      async down(k) {
        keysDown.add(k);
        await s.actions([{ type: 'key', id: 'keys', actions: [{ type: 'keyDown', value: keyValue(k) }] }]);
      },
      async up(k) {
        keysDown.delete(k);
        await s.actions([{ type: 'key', id: 'keys', actions: [{ type: 'keyUp', value: keyValue(k) }] }]);
      },
      type: (t) =>
        s.actions([{ type: 'key', id: 'keys', actions: [...t].flatMap((ch) => [{ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch }]) }]),
    },
    // WebKit snapshots what it last put on the screen: once a frame has
    // been drawn after the last change, that is the page as it stands.
    async screenshot() {
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      return Buffer.from(await s.cmd('GET', '/screenshot'), 'base64');
    },
    errors: () => page.evaluate(() => (window.__ichiErrors || []).slice()),
    downloads: () => pageDownloads(page),
    clipboard: (allow) => (allow ? null : refuseClipboard(page)),
    pdf: null,
    async close() {
      if (keysDown.size) await s.cmd('DELETE', '/actions');
      await s.cmd('POST', '/url', { url: 'about:blank' });
      release();
    },
  };
  return common(page);
}

// Starts the engine: { engine, version, pid (the root of its processes),
// newPage({deviceScaleFactor}), close() }.
export async function launch({ extraArgs = [], engine = engineName() } = {}) {
  if (engine === 'webkit') return launchWebKit();
  const puppeteer = loadPuppeteer();
  const profile = mkdtempSync(join(tmpdir(), `ichi-${engine}-`));
  let options;
  if (engine === 'chromium') {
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
    options = { executablePath: chromiumPath(), headless: true, userDataDir: profile, args, defaultViewport: null };
  } else {
    options = {
      browser: 'firefox',
      executablePath: firefoxPath(),
      headless: true,
      userDataDir: profile,
      defaultViewport: null,
      args: extraArgs,
      extraPrefsFirefox: {
        // No updates, reports or first-run pages while the tests run.
        'app.update.disabledForTesting': true,
        'datareporting.policy.dataSubmissionEnabled': false,
        'browser.shell.checkDefaultBrowser': false,
        // Touch events, for the tests' taps.
        'dom.w3c_touch_events.enabled': 1,
        // No spare content processes started ahead: the page's is the one
        // that runs pages (and what the bench measures).
        'dom.ipc.processPrelaunch.enabled': false,
      },
    };
  }
  const browser = await puppeteer.launch(options);
  // The tab the browser starts with is not used: closed once another is open.
  let spare = await browser.pages();
  return {
    engine,
    version: await browser.version(),
    pid: browser.process() ? browser.process().pid : null,
    async newPage({ deviceScaleFactor = 1 } = {}) {
      const p = await browser.newPage();
      for (const t of spare) await t.close();
      spare = [];
      const page = puppeteerPage(engine, p);
      await page.setViewport({ ...VIEW, deviceScaleFactor });
      return page;
    },
    async close() {
      try {
        await browser.close();
      } finally {
        rmSync(profile, { recursive: true, force: true });
      }
    },
  };
}

async function launchWebKit() {
  if (!onPath('WebKitWebDriver')) skip('no WebKitWebDriver (Debian package: webkit2gtk-driver)');
  if (!miniBrowserPath()) skip('no MiniBrowser (Debian package: webkit2gtk-driver)');
  if (!onPath('Xvfb')) skip('no Xvfb (Debian package: xvfb)');
  if (!onPath('xdotool')) skip('no xdotool (Debian package: xdotool)');
  // One window per pixel ratio: GDK_SCALE sets it when MiniBrowser starts.
  const windows = new Map();
  let open = false;
  const windowFor = async (dpr) => {
    if (!windows.has(dpr)) {
      if (!Number.isInteger(dpr)) throw new Error(`WebKit: no ratio ${dpr}, only whole ones (GDK_SCALE)`);
      const wk = await startWebKit({ env: dpr === 1 ? {} : { GDK_SCALE: String(dpr) } });
      wk.dpr = dpr;
      windows.set(dpr, wk);
    }
    return windows.get(dpr);
  };
  const first = await windowFor(1);
  return {
    engine: 'webkit',
    version: first.version,
    pid: first.pid,
    async newPage({ deviceScaleFactor = 1 } = {}) {
      if (open) throw new Error('WebKit: one page at a time; close the last one first');
      const wk = await windowFor(deviceScaleFactor);
      open = true;
      const page = webdriverPage('webkit', wk, () => (open = false));
      await page.setViewport({ ...VIEW, deviceScaleFactor });
      return page;
    },
    async close() {
      for (const wk of windows.values()) await wk.close();
    },
  };
}

export const VIEW = { width: 942, height: 605 };

// A fresh tab at the window's size with the page loaded and started.
// hasTouch: a touch screen (set before the load: Chromium reloads for it).
export async function openPage(browser, html, { deviceScaleFactor = 1, width = VIEW.width, height = VIEW.height, hasTouch = false } = {}) {
  const page = await browser.newPage({ deviceScaleFactor });
  await page.setViewport({ width, height, deviceScaleFactor, hasTouch });
  await page.goto(pathToFileURL(html).href);
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
  return page;
}

// ---- pixels -------------------------------------------------------------------

// A screenshot as RGB pixels, read with the window's own coordinates.
export async function shot(page) {
  const png = await page.screenshot();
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

// JSON with each object's keys in order: engines hand back objects in their own key order.
const canonical = (v) =>
  JSON.stringify(v, (_, x) => (x && typeof x === 'object' && !Array.isArray(x) ? Object.fromEntries(Object.entries(x).sort(([a], [b]) => (a < b ? -1 : 1))) : x));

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
      if (canonical(actual) !== canonical(expected))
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

// Runs `body(c, browser)` with a fresh browser of the engine the run asks
// for (ICHI_WEB_ENGINE) and reports; exit 1 on failure. A body that returns
// SKIP (what it is there for could not be checked) is reported as skipped
// when nothing failed.
export async function suite(name, body) {
  const c = checker();
  let browser;
  try {
    browser = await launch();
  } catch (e) {
    if (!(e instanceof EngineMissing)) throw e;
    skipTest(e.message);
  }
  console.log(`${name} in ${browser.engine} (${browser.version})`);
  let said;
  try {
    said = await body(c, browser);
  } catch (e) {
    c.failures.push('threw: ' + (e && e.stack ? e.stack : e));
  } finally {
    await browser.close();
  }
  const ok = c.report(`${name} in ${browser.engine}`);
  process.exit(!ok ? 1 : said === SKIP ? SKIP : 0);
}

// Run in the page (evaluate(glyphsMissing, selector)): the characters of
// the elements `selector` picks (a text box's value, else its text), of the
// scene's labels as drawn and of what the panel printed, that have no glyph
// in the embedded face they are set in. The window's bold is the bold
// face's; everything else, bold elsewhere too, the regular face's.
// {normal: [...], bold: [...], boldShown: how many bold characters}.
export function glyphsMissing(selector) {
  const texts = new Set(), bold = new Set();
  const add = (set, s) => {
    for (const ch of s) set.add(ch);
  };
  document.querySelectorAll(selector).forEach((e) => {
    const s = e.value !== undefined && e.tagName === 'INPUT' ? e.value : e.textContent;
    add(texts, s);
    if (e.closest('#stage, #help-button') && Number(getComputedStyle(e).fontWeight) >= 600) add(bold, s);
  });
  for (const l of window.ichiTest.labels()) {
    add(texts, l.text);
    if (l.bold) add(bold, l.text);
  }
  for (const t of window.ichiTest.printed()) add(texts, t);
  add(texts, document.title);
  // What each embedded face holds, as the build listed it from its cmap.
  const lacks = (set, weight) => {
    const f = ICHI_FACES.find((g) => g.weight === weight);
    return [...set].filter((ch) => ch.trim() && !f.chars.includes(ch));
  };
  return { normal: lacks(texts, 'normal'), bold: lacks(bold, 'bold'), boldShown: bold.size };
}

// A key with its modifiers held.
export async function pressKey(page, key, mods = []) {
  for (const m of mods) await page.keyboard.down(m);
  await page.keyboard.press(key);
  for (const m of [...mods].reverse()) await page.keyboard.up(m);
}

// A menu item, chosen as a keyboard user does: Shift+F10, the arrow down to
// it, Enter. (Not a click at its place: a tall menu by a control low in the
// window may lie partly below the window's edge.)
export async function chooseFromMenu(page, id) {
  await pressKey(page, 'F10', ['Shift']);
  await page.waitForFunction(() => !document.getElementById('menu').hidden);
  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.dataset.id);
  const count = await page.$$eval('#menu .item', (ns) => ns.length);
  for (let i = 0; i <= count && (await focused()) !== id; i++) await page.keyboard.press('ArrowDown');
  if ((await focused()) !== id) throw new Error(`no menu item ${id} to choose`);
  await page.keyboard.press('Enter');
}

// What is typed into a box: its text set, then input as a keystroke gives.
export const typeInto = (page, sel, text) =>
  page.$eval(
    sel,
    (e, t) => {
      e.value = t;
      e.dispatchEvent(new Event('input', { bubbles: true }));
    },
    text,
  );
