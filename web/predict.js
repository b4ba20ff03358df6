// The pupils' predictions on the page: presses on the graph (mouse, pen, a
// finger's tap) go to the core while drawing is on (its keys go through the
// core's key table with every other key, page.js); the page shows the
// core's note, the comparison's texts and the class's table, as plain text.
// The rules are the core's.
//   install({module, call(fn), layout()})  once, before the first stage
//   show()                       after every call into the program
//   openClass(), copyLink(), loadLink(hash), state()
const IchiPredict = (function () {
  const TAP_SLOP_PX = 10; // a finger that moves this far is panning, not pressing

  let M = null;
  let call = null;
  let layout = null;
  let note = null, compare = null;
  const touches = new Map(); // pointerId -> {x, y, multi}: fingers down on the panel

  const state = () => JSON.parse(M.UTF8ToString(M._ichi_prediction_state()));

  // The panel's drawing area in window px, from a pointer on the page.
  function panelPoint(e) {
    const gamen = document.querySelector('#stage [data-name="gamen"]');
    const r = gamen.getBoundingClientRect();
    const p = layout().panel;
    const s = r.width / p.w;
    return [(e.clientX - r.left) / s - p.border, (e.clientY - r.top) / s - p.border];
  }
  const onPanel = (e) => e.target instanceof Element && e.target.dataset.name === 'gamen';

  function pressAt(e) {
    const [x, y] = panelPoint(e);
    let used = false;
    call(() => (used = M._ichi_predict(1, x, y) === 1));
    return used;
  }

  function install(hooks) {
    M = hooks.module;
    call = hooks.call;
    layout = hooks.layout;
    const stage = document.getElementById('stage');
    // Mouse and pen: the press itself. A finger: its tap, once it lifts
    // unmoved with no other finger down, so that two fingers still zoom and
    // a finger that pans the page sets no point.
    stage.addEventListener('pointerdown', (e) => {
      if (!onPanel(e) || M._ichi_drawing() !== 1) return;
      if (e.pointerType === 'touch') {
        for (const t of touches.values()) t.multi = true;
        touches.set(e.pointerId, { x: e.clientX, y: e.clientY, multi: touches.size > 0, at: performance.now() });
        return;
      }
      if (e.button !== 0) return;
      if (pressAt(e)) e.preventDefault();
    });
    const lift = (e, tapped) => {
      const t = touches.get(e.pointerId);
      if (!t) return;
      touches.delete(e.pointerId);
      if (!tapped || t.multi || IchiMenu.isOpen()) return;
      if (Math.hypot(e.clientX - t.x, e.clientY - t.y) > TAP_SLOP_PX) return;
      pressAt(e);
    };
    stage.addEventListener('pointerup', (e) => lift(e, true));
    stage.addEventListener('pointercancel', (e) => lift(e, false));
    compare = document.createElement('div');
    compare.id = 'compare';
    compare.setAttribute('role', 'status');
    compare.setAttribute('aria-label', '予想と比べる');
    compare.hidden = true;
    document.body.appendChild(compare);
    const box = document.getElementById('class-box');
    document.getElementById('class-overlay').addEventListener('click', overlayClass);
    document.getElementById('class-close').addEventListener('click', () => (box.hidden = true));
    box.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') box.hidden = true;
      e.stopPropagation();
    });
  }

  function show() {
    if (!M) return;
    const stage = document.getElementById('stage');
    if (!note || !stage.contains(note)) {
      // The stage is built anew at every start: the note with it.
      note = document.createElement('span');
      note.className = 'predict-note';
      note.setAttribute('role', 'status');
      note.hidden = true;
      stage.appendChild(note);
    }
    // Every minute of a run comes here: with nothing of the predictions
    // shown, nothing is asked of the core but two flags.
    if (M._ichi_drawing() !== 1 && (M._ichi_view() & 8) === 0) {
      note.hidden = true;
      compare.hidden = true;
    } else {
      const s = state();
      note.hidden = !s.drawing;
      if (s.drawing && note.textContent !== s.note) note.textContent = s.note;
      const text = s.compare.join('\n');
      compare.hidden = s.compare.length === 0;
      if (compare.textContent !== text) compare.textContent = text;
    }
    const result = document.getElementById('class-result');
    if (result.textContent && !M._ichi_has_class()) result.textContent = '';
  }

  // The page's address with the problem and the prediction, on the clipboard
  // where the browser lets the page write, else in the link box.
  function copyLink() {
    const link = location.href.split('#')[0] + state().link;
    const byHand = () => {
      document.getElementById('link-text').value = link;
      document.getElementById('link-box').hidden = false;
      document.getElementById('link-text').select();
    };
    if (window.isSecureContext && navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link).then(() => IchiExport.tell('予想のリンクをコピーしました'), byHand);
    else byHand();
  }

  function openClass() {
    document.getElementById('class-box').hidden = false;
    document.getElementById('class-input').focus();
  }

  // `f(pointer, size)` on the text's UTF-8 bytes in the module's memory, in a call.
  function withText(text, f) {
    const bytes = new TextEncoder().encode(text);
    let out;
    call(() => {
      const at = M._malloc(bytes.length + 1);
      M.HEAPU8.set(bytes, at);
      out = M.UTF8ToString(f(at, bytes.length));
      M._free(at);
    });
    return out;
  }

  function overlayClass() {
    const lines = JSON.parse(withText(document.getElementById('class-input').value, M._ichi_class_predictions) || '[]');
    document.getElementById('class-result').textContent = lines.join('\n');
  }

  // A pupil's link opened here, its problem already open: its prediction
  // shown; '' or why it was not taken.
  const loadLink = (hash) => withText(hash, M._ichi_load_prediction) || '';

  return { install, show, copyLink, openClass, overlayClass, loadLink, state: () => (M ? state() : null) };
})();
