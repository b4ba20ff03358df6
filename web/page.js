// The page's side of the program, wired together. The core draws on the
// board below, which hands each call to the part of the page that shows it;
// the page hands the core every click, the one timer it asks for, PageDown
// and Esc. Nothing of the program's rules is here: the core decides what
// each click and each minute does.

const EMBEDDED_FACE = 'IchiGothic';
// The regular face again, under a name with no bold face of its own: text
// outside the window is set in it, and its bold is the browser's.
const EMBEDDED_TEXT_FACE = 'IchiGothicText';
const VIEW_BITS = { colour: 1, answers: 2, fineGrid: 4, comparePrediction: 8 };

let M = null; // the module, once it runs
let L = null; // the layout tables, from the core
const clocks = []; // the clock's texts in the order they were shown, for tests
const controls = () => IchiStage.controls();

// ---- the board: what the core calls ---------------------------------------

const board = {
  tickCount: IchiDriver.tickCount,
  setMarkerTop(o, top) {
    IchiScene.setMarkerTop(o, top);
  },
  markerLeft(o) {
    return L.markers[o].x;
  },
  // The window's guide lines; the panel's are in its picture.
  setGuide(g, x1, x2, y1, y2) {
    IchiScene.setGuide(g, { x1, x2, y1, y2 });
  },
  setText(t, text) {
    const n = controls().texts[t];
    n.value = text;
    IchiStage.fitText(n);
  },
  moveText(t, left, top) {
    const n = controls().texts[t];
    n.style.left = left + 'px';
    n.style.top = top + 'px';
  },
  isChecked(c) {
    return controls().checks[c].checked;
  },
  speedText() {
    return controls().speed.value;
  },
  setNextEnabled(on) {
    // Not `disabled`: a disabled button loses the focus, and a keyboard
    // user's next Enter would press nothing.
    if (on) controls().next.removeAttribute('aria-disabled');
    else controls().next.setAttribute('aria-disabled', 'true');
  },
  // The panel's face, measured for the texts the core sets.
  advance: IchiPainter.measure.advance,
  digitInk: IchiPainter.measure.digitInk,
};

// After every call into the program: what it drew.
function flush() {
  IchiPainter.flush();
  IchiScene.flush();
  const { paused, texts } = controls();
  paused.hidden = M._ichi_paused() !== 1;
  IchiPredict.show();
  if (clocks.length < 1000 && texts[0].value !== clocks[clocks.length - 1]) clocks.push(texts[0].value);
}

function ended() {
  IchiHelp.close();
  // The notice holds the focus; the window behind it takes no input.
  document.getElementById('main').inert = true;
  document.getElementById('ended').hidden = false;
  document.getElementById('restart').focus();
}

function start() {
  IchiStage.build(L, { press: (index) => IchiDriver.call(() => M._ichi_click(index)) });
  document.getElementById('ended').hidden = true;
  M._ichi_start();
  IchiProblem.showCaptions();
  flush();
  IchiDriver.arm();
  IchiProblem.fromLink();
  document.documentElement.dataset.ready = '1';
  performance.mark('ichi-ready');
}

// Where the keyboard is, in the core's words (keys::Focus).
const FOCUS = { window: 0, textBox: 1, selection: 2, menu: 3, help: 4, dialog: 5 };

function keyFocus(e) {
  if (IchiEditor.isOpen() || IchiShelf.isOpen() || !document.getElementById('link-box').hidden || !document.getElementById('class-box').hidden)
    return FOCUS.dialog;
  if (!document.getElementById('help').hidden) return FOCUS.help;
  if (IchiMenu.isOpen()) return FOCUS.menu;
  const t = e.target;
  if (!t || !((t.tagName === 'INPUT' && t.type === 'text') || t.tagName === 'TEXTAREA')) return FOCUS.window;
  return t.selectionStart !== t.selectionEnd ? FOCUS.selection : FOCUS.textBox;
}

// Every key goes to the core's key table, which says whether it is the
// program's and what it does now (while a prediction is drawn, the arrows,
// Enter and Backspace are its own).
function onKey(e) {
  if (!M) return;
  const focus = keyFocus(e);
  const mods = (e.ctrlKey || e.metaKey ? 1 : 0) | (e.shiftKey ? 2 : 0) | (e.altKey ? 4 : 0);
  const a = JSON.parse(IchiEditor.textIn(M, e.key, (p) => M.UTF8ToString(M._ichi_key(p, mods, e.repeat ? 1 : 0, focus))));
  if (!a.taken) {
    // The help's own key and the link box's: Esc closes them.
    if (e.key !== 'Escape') return;
    if (focus === FOCUS.help) {
      e.preventDefault();
      IchiHelp.close();
    } else if (!document.getElementById('link-box').hidden) document.getElementById('link-box').hidden = true;
    return;
  }
  e.preventDefault();
  if (!a.act) return;
  if (a.closeMenu) IchiMenu.close(false);
  if (a.act === 'next') IchiDriver.call(() => M._ichi_click(controls().next.dataset.index | 0));
  else if (a.act === 'stop') IchiDriver.call(() => M._ichi_stop());
  else if (a.act === 'openMenu') IchiMenu.openByKeyboard();
  else if (a.act === 'draw') IchiDriver.call(() => M._ichi_predict(2, a.draw, a.longer ? 1 : 0));
  else menuHooks.run(a.act === 'save' ? 'savePng' : a.act);
}

async function init() {
  M = Module;
  // The page as it came, before anything is built: what 「この問題で配る」
  // copies with the problem put in.
  IchiProblem.install(M);
  L = JSON.parse(M.UTF8ToString(M._ichi_layout()));
  document.title = L.caption;
  const families = L.fontFamilies.slice(0, 2).map((f) => '"' + f + '"').concat(['"' + EMBEDDED_FACE + '"', 'sans-serif']).join(', ');
  IchiDraw.install(M, families);
  IchiPainter.install(M);
  document.documentElement.style.setProperty('--families', families);
  document.documentElement.style.setProperty('--text-families', families.replace(EMBEDDED_FACE, EMBEDDED_TEXT_FACE));
  // Canvas text needs its face loaded before the first print.
  await loadFaces();
  document.getElementById('restart').addEventListener('click', start);
  document.getElementById('help-button').addEventListener('click', IchiHelp.open);
  document.getElementById('help-close').addEventListener('click', IchiHelp.close);
  for (const id of ['help', 'ended']) document.getElementById(id).addEventListener('keydown', IchiHelp.holdFocus);
  // The editor and the shelf open a problem as a file opens.
  const problemHooks = {
    module: () => M,
    colours: () => [1, 0, 2].map((i) => L.markers[i].fill),
    apply: (fileText) => IchiProblem.open(fileText),
  };
  IchiEditor.install(problemHooks);
  IchiShelf.install(problemHooks);
  IchiWorksheet.install(problemHooks);
  // The core's help, with the lesson's answers only once the teacher has
  // switched them on.
  IchiHelp.install({
    text: () => (!M || M._ichi_ended() ? null : M.UTF8ToString(M._ichi_help(M._ichi_view() & VIEW_BITS.answers ? 1 : 0))),
  });
  IchiDriver.install(M, { show: flush, ended });
  IchiPredict.install({ module: M, call: IchiDriver.call, layout: () => L });
  start();
  IchiExport.install(panelView);
  IchiMenu.install(menuItems(), menuHooks);
  document.addEventListener('keydown', onKey);
  window.addEventListener('hashchange', IchiProblem.linkChanged);
  // Turning a tablet resizes the window; a pinch zoom does not, and is
  // left alone.
  window.addEventListener('resize', () => IchiStage.fit(false));
  window.addEventListener('orientationchange', () => IchiStage.fit(false));
  // Moving the window to a screen of another pixel ratio changes no size.
  const watchRatio = () => {
    const q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    const changed = () => {
      q.removeEventListener('change', changed);
      IchiStage.fit(false);
      watchRatio();
    };
    q.addEventListener('change', changed);
  };
  watchRatio();
}

// ---- the teacher's menu: copy, save and print the graph --------------------

// The panel as it shows now, for export.js: painted again at any pixel
// ratio from the same marks, and what lies over it.
const panelView = {
  layout: () => L,
  ratio: IchiDraw.ratio,
  // The printed page's header, as the core writes it for both screens:
  // {title, shows, axes}; `blank` for the blank graph.
  header: (blank) => JSON.parse(M.UTF8ToString(M._ichi_printed_header(blank ? 1 : 0))),
  // The problem's text, a paragraph an item.
  statement: () => JSON.parse(M.UTF8ToString(M._ichi_captions())).statement,
  paint: IchiPainter.paint,
  items: IchiPainter.items,
  guides: IchiPainter.guides,
  kinds: IchiPainter.kinds,
  baseline: IchiPainter.baseline,
  families: IchiDraw.families,
  // The value boxes inside the panel, where and what they show.
  boxes: () =>
    L.texts
      .filter((t) => t.in === 'gamen')
      .map((t) => {
        const n = controls().texts[t.index];
        return { x: parseFloat(n.style.left), y: parseFloat(n.style.top), w: t.w, h: t.h, text: n.value, font: IchiDraw.fontOf(t.points, false) };
      }),
  lineRect: IchiDraw.lineRect,
  // A line control's window pixels, as the panel covers them.
  lineCover: (x1, y1, x2, y2, w) => IchiDraw.lineCover(x1, y1, x2, y2, w, false, 1),
  foreground: () => L.panel.foreground,
};

// The menu's items, from the core's table, each with its key from the
// core's key table; the same keys work without the menu. A page saves to a
// download, so 保存 comes twice: PNG on its own key, SVG on its second.
const menuRows = new Map(); // an item's id -> its row in the core's table
function menuItems() {
  const out = [];
  for (const it of JSON.parse(M.UTF8ToString(M._ichi_menu()))) {
    if (it.id !== 'save') out.push(it);
    else {
      out.push({ ...it, id: 'savePng', name: it.name + '（PNG）', separatorAfter: false });
      out.push({ ...it, id: 'saveSvg', name: it.name + '（SVG）', key: it.svgKey });
    }
  }
  for (const it of out) menuRows.set(it.id, it.index);
  return out;
}

// Whether an item can act and whether its switch is on, as the core says.
const menuState = (id) => (M && menuRows.has(id) ? M._ichi_menu_state(menuRows.get(id)) : 0);

const menuHooks = {
  enabled: (id) => (menuState(id) & 1) !== 0,
  checked: (id) => (menuState(id) & 2) !== 0,
  run(id) {
    if (id === 'copy') IchiExport.copy();
    else if (id === 'savePng') IchiExport.savePng();
    else if (id === 'saveSvg') IchiExport.saveSvg();
    else if (id === 'print') IchiExport.print(false);
    else if (id === 'printBlank') IchiExport.print(true);
    else if (id === 'printWorksheet') IchiWorksheet.print(false);
    else if (id === 'printAnswerKey') IchiWorksheet.print(true);
    else if (id === 'shelf') IchiShelf.open();
    else if (id === 'back') {
      IchiDriver.call(() => {
        IchiPainter.steppingBack();
        M._ichi_step_back();
      });
    } else if (id === 'pause') IchiDriver.call(() => M._ichi_toggle_pause());
    else if (id in VIEW_BITS) IchiDriver.call(() => M._ichi_set_view(M._ichi_view() ^ VIEW_BITS[id]));
    else if (id === 'help') IchiHelp.open();
    else if (id === 'predict') IchiDriver.call(() => M._ichi_predict(0, 0, 0));
    else if (id === 'clearPrediction') IchiDriver.call(() => M._ichi_predict(3, 0, 0));
    else if (id === 'copyPredictionLink') IchiPredict.copyLink();
    else if (id === 'classPredictions') IchiPredict.openClass();
    else if (id === 'openProblem') IchiProblem.askFile();
    else if (id === 'makeProblem') IchiEditor.open();
    else if (id === 'handOut') IchiProblem.handOut();
    else if (id === 'copyLink') IchiProblem.copyLink();
    else if (id === 'defaultProblem') IchiProblem.open(M.UTF8ToString(M._ichi_default_file()));
  },
};

// ---- starting: the module, the face ------------------------------------------

// The module is inside the page (ICHI_MODULE, deflated: less than half
// the bytes); it is inflated here, in memory, and handed to WebAssembly
// straight away, where the glue would fetch a data: URL.
function instantiateWasm(imports, receive) {
  /* global ICHI_MODULE */
  Promise.resolve()
    .then(() => new Response(new Blob([unpack7(ICHI_MODULE)]).stream().pipeThrough(new DecompressionStream('deflate'))).arrayBuffer())
    .then((bytes) => WebAssembly.instantiate(bytes, imports))
    .then(
      (r) => receive(r.instance, r.module),
      (e) => showFailure(e),
    );
  return {};
}

// The embedded face, from bytes in the page: no font URL to load.
async function loadFaces() {
  const faces = (typeof ICHI_FACES !== 'undefined' ? ICHI_FACES : []).map((f) => {
    const bytes = unpack7(f.data);
    const names = f.weight === 'normal' ? [EMBEDDED_FACE, EMBEDDED_TEXT_FACE] : [EMBEDDED_FACE];
    return Promise.all(
      names.map((name) => {
        const face = new FontFace(name, bytes, { weight: f.weight, style: 'normal' });
        document.fonts.add(face);
        return face.loaded;
      }),
    );
  });
  try {
    await Promise.all(faces);
  } catch (_) {
    /* a face that fails only changes the look */
  }
}

function showFailure(e) {
  const stage = document.getElementById('stage');
  stage.textContent = 'このブラウザーでは動きません（' + String(e) + '）';
  stage.style.color = '#fff';
}

// ---- what the rest of the document reaches ------------------------------------

// The glue finds the board and its start-up hooks by this name.
const Module = { board, onRuntimeInitialized: init, instantiateWasm, onAbort: showFailure };
window.Module = Module;
// For a menu or a dropped file: opens a problem (JSON text or its bytes).
window.ichiOpenProblem = IchiProblem.open;
// The exports, which the tests and the bench call as a teacher's menu would.
window.IchiExport = IchiExport;

// What the tests look at and hold; the rules stay in the core.
window.ichiTest = {
  ...IchiDriver.forTests,
  minute: () => (M ? M._ichi_minute() : -1),
  depth: () => (M ? M._ichi_depth() : -1),
  waitKind: () => (M ? ['idle', 'tick', 'next', 'paused'][M._ichi_wait_kind()] : 'none'),
  paused: () => (M ? M._ichi_paused() === 1 : false),
  historyBytes: () => (M ? M._ichi_history_bytes() : 0),
  ended: () => (M ? M._ichi_ended() === 1 : false),
  clocks: () => clocks.slice(),
  printed: IchiPainter.printed,
  // The panel painted anew from its picture, as after a resize.
  repaintPanel: () => IchiPainter.repaint(),
  // The predictions as the core has them: {drawing, note, link, compare}.
  prediction: () => IchiPredict.state(),
  clearPrediction: () => IchiDriver.call(() => M._ichi_predict(3, 0, 0)),
  // How many problem links (or handed-out pages' problems) were decoded.
  decodes: IchiProblem.decodes,
  // The teacher's menu opened where a right-click at (x, y) would open it.
  openMenu: (x, y) => IchiMenu.open(x, y),
  menuOpen: () => IchiMenu.isOpen(),
  // The scene's labels as drawn: the map's ends, the lanes, the clock's caption.
  labels: () => L.labels.map((r) => ({ name: r.name, text: r.text, bold: !!r.bold, x: r.x, y: r.y, w: r.w, h: r.h })),
  // The worksheet (or its key, `answers`) built into `box` as the print view
  // builds it, for the bench.
  buildWorksheet: (box, answers) => IchiWorksheet.build(box, answers),
};
