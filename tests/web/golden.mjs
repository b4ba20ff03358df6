// Golden pictures of the window's own problem on the page: every state of
// the shared table (tests/shared/golden_states.json) is replayed on a fresh
// page on the page's virtual clock (ichiTest.virtualClock), and what it
// shows is hashed: the window as the engine shows it (a screenshot), and the
// graph as a copy or a save paints it. The hashes must be the ones recorded
// for this engine (tests/golden/web-<engine>.json), byte for byte.
//
// A mismatch names the row and writes the picture shown into the build
// folder (golden/web-<engine>/). ICHI_GOLDEN_SAVE=1 writes every picture
// there; run so on the commit that recorded the table
// (git log -1 -- tests/golden/web-<engine>.json) to see the good ones.
//
// ICHI_GOLDEN_RECORD=1 writes the engine's table anew from what is shown
// now: only for a change of the picture that is meant, and looked at first,
// or for a new version of the engine.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { htmlPath, openPage, suite, decodePng, readJson, notCompared } from './lib.mjs';

// WebKitGTK paints on worker threads by default, and the same page then
// comes out with its bold captions smoothed differently from one load to
// the next (up to 48 levels, in one of three ways); painted on the main
// thread it is the same every time.
process.env.WEBKIT_SKIA_CPU_PAINTING_THREADS = '0';

const here = dirname(fileURLToPath(import.meta.url));
const html = htmlPath();
const states = readJson(process.env.ICHI_GOLDEN_STATES || join(here, '..', 'shared', 'golden_states.json'));
const goldenDir = process.env.ICHI_GOLDEN_DIR || join(here, '..', 'golden');
const outDir = process.env.ICHI_GOLDEN_OUT || join(dirname(html), '..', 'golden');
const record = process.env.ICHI_GOLDEN_RECORD === '1';
const saveAll = process.env.ICHI_GOLDEN_SAVE === '1';

// The rows of the table, the seeded ones made from their seeds.
function tableRows(t) {
  const rows = t.rows.map((r) => ({ name: r.name, steps: r.steps, ratios: r.ratios || [1], sameAs: r.sameAs, onThePageWithin: r.onThePageWithin }));
  const R = t.random;
  for (const s of R.seeds) {
    let x = s.seed >>> 0;
    const steps = [];
    for (let i = 0; i < R.length; i++) {
      x = (x ^ (x << 13)) >>> 0;
      x = (x ^ (x >>> 17)) >>> 0;
      x = (x ^ (x << 5)) >>> 0;
      const from = i === 0 ? R.first : R.choices;
      steps.push(from[x % from.length]);
    }
    rows.push({ name: `random seed ${s.seed}`, steps: [...steps, ...R.last], ratios: s.ratios || [1] });
  }
  return rows;
}

// SHA-256 of the width, the height and the RGBA bytes, as the desktop's test hashes.
const hashOf = (width, height, rgba) => createHash('sha256').update(`${width}x${height}\n`).update(rgba).digest('hex');

const fileOf = (engine, key, what) => join(outDir, `web-${engine}`, `${key}-${what}.png`.replace(/[/ ,]/g, '_'));

// In the page: the row's steps, as the desktop's test does them. The
// clicks and keys are the events the page listens for, sent in the page
// (the engines' drivers take tens of milliseconds an event); the menu's
// switches are clicked in the menu. Time passes on the page's virtual
// clock until the program waits for time at the minute asked for, or for
// anything else. The minutes follow each other with no task between them:
// nothing else is queued, and an engine would render the stage between
// tasks (WebKit, painting on its main thread, took most of the test's time
// so), while the stage comes out the same.
async function stepsInPage(steps, names) {
  const T = window.ichiTest;
  const run = async (target) => {
    for (;;) {
      await Promise.resolve();
      if (T.ended() || T.waitKind() !== 'tick' || (target !== null && T.minute() === target)) return;
      T.wake();
    }
  };
  const named = (n) => {
    const e = document.querySelector(`[data-name="${n}"]`);
    if (!e) throw new Error(`no control ${n}`);
    return e;
  };
  const KEYS = { PageUp: 'PageUp', PageDown: 'PageDown', P: 'p', Escape: 'Escape' };
  for (const [op, ...args] of steps) {
    if (op === 'tick' || op === 'untick') {
      for (const role of args) {
        if (!names.checks[role]) throw new Error(`no check box of role ${role}`);
        const box = named(names.checks[role]);
        if (box.checked !== (op === 'tick')) box.click();
      }
    } else if (op === 'click') {
      named(args[0]).click();
    } else if (op === 'key') {
      if (!KEYS[args[0]]) throw new Error(`no key ${args[0]}`);
      const at = document.activeElement || document.body;
      for (const type of ['keydown', 'keyup']) at.dispatchEvent(new KeyboardEvent(type, { key: KEYS[args[0]], bubbles: true, cancelable: true }));
    } else if (op === 'view') {
      if (!names.views[args[0]]) throw new Error(`no view ${args[0]}`);
      window.ichiTest.openMenu(600, 100);
      document.querySelector(`#menu [data-id="${names.views[args[0]]}"]`).click();
      if (window.ichiTest.menuOpen()) throw new Error(`the menu stayed open after ${args[0]}`);
    } else if (op === 'run') {
      await run(args.length ? T.minute() + args[0] : null);
    } else if (op === 'next') {
      const next = named('tugihe');
      for (let i = 0; (args[0] === 'end' || i < args[0]) && !next.hasAttribute('aria-disabled'); i++) {
        if (i > 1000) throw new Error('次 still enabled after 1000 presses');
        next.click();
        await run(null);
      }
    } else throw new Error(`no step ${op}`);
  }
  return true;
}

// The page loaded afresh in `page`, taken through the row: { window, panel }
// with each one's hash and a way to its PNG. (A new load in the same tab
// costs a third of a new tab's; the page has no hover styles that the
// mouse left where it was could change.)
async function picturesOf(page, names, row) {
  const errorsBefore = (await page.errors()).length;
  await page.goto(pathToFileURL(html).href);
  // Once it is ready, its clock stands still.
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1' && (window.ichiTest.virtualClock(true), true));
  await page.evaluate(stepsInPage, row.steps, names);
  const panel = await page.evaluate(async () => {
    // The focus ring an engine may show after a key is the engine's, not the page's picture.
    if (document.activeElement) document.activeElement.blur();
    const c = IchiExport.canvasOf(IchiExport.exportRatio());
    window.__goldenPanel = c;
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const head = new TextEncoder().encode(`${c.width}x${c.height}\n`);
    const all = new Uint8Array(head.length + d.length);
    all.set(head);
    all.set(d, head.length);
    const h = new Uint8Array(await crypto.subtle.digest('SHA-256', all));
    return [...h].map((b) => b.toString(16).padStart(2, '0')).join('');
  });
  const png = await page.screenshot();
  const img = decodePng(png);
  return {
    errors: (await page.errors()).slice(errorsBefore),
    window: { hash: hashOf(img.width, img.height, img.data), size: [img.width, img.height], data: img.data, png: async () => png },
    // (Until the next row's load.)
    panel: { hash: panel, png: async () => Buffer.from((await page.evaluate(() => window.__goldenPanel.toDataURL('image/png'))).split(',')[1], 'base64') },
  };
}

await suite('golden pictures', async (c, browser) => {
  const engine = browser.engine;
  const goldenFile = join(goldenDir, `web-${engine}.json`);
  const recorded = existsSync(goldenFile) ? readJson(goldenFile) : { pictures: {} };
  if (!record) c.check(existsSync(goldenFile), `${goldenFile}: no table; record one with ICHI_GOLDEN_RECORD=1`);
  // Another version of the engine smooths and sets text its own way: the
  // hashes say nothing then, and the rest is still checked.
  const compare = record || !recorded.engine || recorded.engine === browser.version;
  if (!compare)
    notCompared(
      'the golden hashes',
      `recorded with ${recorded.engine}, this is ${browser.version}; to guard a change, record on the commit before it (ICHI_GOLDEN_RECORD=1), then run on the change`,
    );
  const rows = tableRows(states);
  // Windows compared pixel by pixel, with a tolerance, with another row's.
  const near = new Set(rows.filter((r) => r.onThePageWithin).flatMap((r) => [r.name, r.sameAs]));
  const shown = {};
  // Both screens must replay the seeded rows alike: the desktop's table keeps its steps.
  const desktop = join(goldenDir, 'desktop.json');
  if (existsSync(desktop)) {
    const theirs = readJson(desktop).random || {};
    for (const r of rows.filter((r) => r.name.startsWith('random seed ')))
      c.eq(r.steps, theirs[r.name], `${r.name}: the steps the desktop replays`);
  }
  const seen = {};
  // Ratio 1 first: WebKit starts a window of its own for ratio 2.
  for (const ratio of [1, 2]) {
    const page = await openPage(browser, html, { deviceScaleFactor: ratio });
    // The check boxes' and the menu's names, from the core's tables.
    const names = await page.evaluate(() => {
      const L = JSON.parse(Module.UTF8ToString(Module._ichi_layout()));
      const menu = JSON.parse(Module.UTF8ToString(Module._ichi_menu()));
      return {
        checks: Object.fromEntries(L.checks.map((c) => [c.role, c.name])),
        views: Object.fromEntries(menu.filter((m) => m.toggles).map((m) => [m.name, m.id])),
      };
    });
    for (const row of rows.filter((r) => r.ratios.includes(ratio))) {
      const key = `${row.name} @${ratio}`;
      const p = await picturesOf(page, names, row);
      c.eq(p.errors, [], `${key}: no script errors`);
      c.eq(p.window.size, [942 * ratio, 605 * ratio], `${key}: the screenshot's device pixels`);
      seen[key] = { window: p.window.hash, panel: p.panel.hash };
      if (near.has(row.name)) shown[key] = p.window.data;
      for (const what of ['window', 'panel']) {
        const want = (recorded.pictures[key] || {})[what];
        const same = want === p[what].hash;
        const file = fileOf(engine, key, what);
        if (!same || saveAll) {
          mkdirSync(dirname(file), { recursive: true });
          writeFileSync(file, await p[what].png());
        }
        if (!record && compare)
          c.check(same, want ? `${key}, ${what}: ${p[what].hash}, recorded ${want}; shown: ${file}` : `${key}, ${what}: none recorded (a new row? record it)`);
      }
    }
    await page.close();
  }
  // Rows that must look exactly like another (the window within a few
  // levels, where the table says so).
  for (const row of rows.filter((r) => r.sameAs))
    for (const ratio of row.ratios) {
      const a = `${row.name} @${ratio}`, b = `${row.sameAs} @${ratio}`;
      c.eq(seen[a].panel, seen[b].panel, `${a}: the panel as in ${row.sameAs}`);
      if (!row.onThePageWithin) c.eq(seen[a].window, seen[b].window, `${a}: the window as in ${row.sameAs}`);
      else {
        let worst = 0;
        for (let i = 0; i < shown[a].length; i++) worst = Math.max(worst, Math.abs(shown[a][i] - shown[b][i]));
        c.check(worst <= row.onThePageWithin, `${a}: the window ${worst} levels from ${row.sameAs}'s, more than ${row.onThePageWithin}`);
      }
    }
  if (record) {
    const pictures = Object.fromEntries(Object.keys(seen).sort().map((k) => [k, seen[k]]));
    const about =
      'SHA-256 of each picture\'s width, height and RGBA bytes, by row and pixel ratio of tests/shared/golden_states.json; written by tests/web/golden.mjs with ICHI_GOLDEN_RECORD=1.';
    writeFileSync(goldenFile, JSON.stringify({ about, engine: browser.version, pictures }, null, 2) + '\n');
    console.log(`recorded ${Object.keys(pictures).length} rows' pictures in ${goldenFile}`);
  }
});
