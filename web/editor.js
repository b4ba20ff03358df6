// 「問題を作る」 on the page: the title, the road, the span, each traveller's
// name and points (one "minute, metres" a line), shortcuts for a walk from
// one end and a stop, and the problem's graph as it is typed. The core reads
// and checks what is typed as it reads a file, and works out the shortcuts;
// this only shows the form and passes its text.
const IchiEditor = (function () {
  const SIZE = 400; // the graph panel's own 400 × 400
  // Between the form's fields as the core takes them (title, road, minutes,
  // three names, three travellers' points, then the optional text, top and
  // bottom places and clock caption).
  const US = '\u001f';

  let api = null; // {module(), colours(), apply(fileText) -> why, opened()}
  let box = null;
  let opener = null;
  const el = {};
  let file = ''; // the typed problem as a file, '' while it is not a good one

  const M = () => api.module();

  // `s` as a C string in module `m` while `f` runs with its address.
  function textIn(m, s, f) {
    const n = m.lengthBytesUTF8(s) + 1;
    const p = m._malloc(n);
    m.stringToUTF8(s, p, n);
    try {
      return f(p);
    } finally {
      m._free(p);
    }
  }
  const withText = (s, f) => textIn(M(), s, f);

  const make = (tag, props, ...kids) => {
    const n = document.createElement(tag);
    Object.assign(n, props || {});
    n.append(...kids);
    return n;
  };
  const field = (label, input) => make('label', { className: 'field' }, make('span', {}, label), input);

  // A dialog over the window. It takes the focus itself where a click on it
  // (or beside it) meets no control, so that its keys, Esc and Tab, still
  // reach it rather than the window behind.
  const cover = (id) => make('div', { id, className: 'cover', hidden: true, tabIndex: -1 });

  function build() {
    box = cover('editor');
    const dialog = make('div', { className: 'notice' });
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.setAttribute('aria-labelledby', 'editor-heading');
    el.title = make('input', { id: 'editor-title', type: 'text' });
    el.road = make('input', { id: 'editor-road', type: 'text', inputMode: 'decimal' });
    el.minutes = make('input', { id: 'editor-minutes', type: 'text', inputMode: 'decimal' });
    el.top = make('input', { id: 'editor-top', type: 'text', placeholder: '公園' });
    el.bottom = make('input', { id: 'editor-bottom', type: 'text', placeholder: '駅' });
    el.clock = make('input', { id: 'editor-clock', type: 'text', placeholder: '（1 人目）が出発してからの時間' });
    el.text = make('textarea', { id: 'editor-text', rows: 3, placeholder: '空のときは、時刻表から問題文を作ります' });
    el.statement = make('div', { id: 'editor-statement' });
    const head = make(
      'div',
      { className: 'head' },
      field('題', el.title),
      field('道のり（m）', el.road),
      field('時間（分）', el.minutes),
      field('上の場所', el.top),
      field('下の場所（0 m）', el.bottom),
      field('時計の見出し', el.clock),
      field('問題文', el.text),
      el.statement,
    );
    el.lanes = [];
    const lanes = make('div', { className: 'lanes' });
    for (let i = 0; i < 3; i++) {
      const l = {
        name: make('input', { id: 'editor-name-' + i, type: 'text' }),
        points: make('textarea', { id: 'editor-points-' + i, rows: 6, title: '1 行に 1 点：分, 駅からの道のり m（分数は 190/3 のように）' }),
        setOff: make('input', { id: 'editor-setoff-' + i, type: 'text', value: '0', inputMode: 'decimal' }),
        from: make('select', { id: 'editor-from-' + i }, make('option', { value: 'park' }, '公園から'), make('option', { value: 'station' }, '駅から')),
        speed: make('input', { id: 'editor-speed-' + i, type: 'text', inputMode: 'decimal' }),
        walk: make('button', { id: 'editor-walk-' + i, type: 'button' }, '出発を足す'),
        stopMinutes: make('input', { id: 'editor-stopminutes-' + i, type: 'text', inputMode: 'decimal' }),
        stop: make('button', { id: 'editor-stop-' + i, type: 'button' }, '止まるを足す'),
      };
      l.walk.addEventListener('click', () => addWalk(i));
      l.stop.addEventListener('click', () => addStop(i));
      el.lanes.push(l);
      lanes.append(
        make(
          'fieldset',
          {},
          make('legend', {}, i + 1 + ' 人目'),
          field('名前', l.name),
          field('点（分, m）', l.points),
          make('div', { className: 'shortcut' }, l.setOff, make('span', {}, '分に'), l.from, make('span', {}, '分速'), l.speed, make('span', {}, 'm'), l.walk),
          make('div', { className: 'shortcut' }, l.stopMinutes, make('span', {}, '分'), l.stop),
        ),
      );
    }
    el.preview = make('canvas', { id: 'editor-preview' });
    el.preview.setAttribute('role', 'img');
    el.preview.setAttribute('aria-label', 'グラフの下書き');
    el.status = make('p', { id: 'editor-status' });
    el.status.setAttribute('role', 'status');
    el.save = make('button', { id: 'editor-save', type: 'button' }, '保存');
    el.apply = make('button', { id: 'editor-apply', type: 'button' }, 'この問題で始める');
    el.reset = make('button', { id: 'editor-default', type: 'button' }, '元の問題に戻す');
    el.close = make('button', { id: 'editor-close', type: 'button' }, '閉じる (Esc)');
    el.save.addEventListener('click', save);
    el.apply.addEventListener('click', apply);
    el.reset.addEventListener('click', backToDefault);
    el.close.addEventListener('click', close);
    dialog.append(
      make('h2', { id: 'editor-heading' }, '問題を作る'),
      make('div', { className: 'top' }, head, el.preview),
      lanes,
      el.status,
      make('p', { className: 'buttons' }, el.apply, el.save, el.reset, el.close),
    );
    box.append(dialog);
    box.addEventListener('input', changed);
    box.addEventListener('keydown', onKey);
    document.body.append(box);
  }

  const inputs = () => [
    el.title,
    el.road,
    el.minutes,
    ...el.lanes.map((l) => l.name),
    ...el.lanes.map((l) => l.points),
    el.text,
    el.top,
    el.bottom,
    el.clock,
  ];

  function setFields(values) {
    inputs().forEach((n, i) => {
      n.value = values[i];
    });
    changed();
  }

  const fields = () => inputs().map((n) => n.value.split(US).join(' '));

  // What is typed, read by the core: the status line says what is wrong
  // (which field, which traveller, which point), or that it can run.
  function changed() {
    const r = JSON.parse(withText(fields().join(US), (p) => M().UTF8ToString(M()._ichi_read_form(p, SIZE))));
    file = r.error ? '' : r.file;
    el.status.textContent = r.error || 'この問題で動かせます。';
    el.status.classList.toggle('bad', !!r.error);
    el.apply.disabled = !file;
    el.save.disabled = !file;
    paintPreview(el.preview, r.preview || null, SIZE, api.colours());
    // The statement as the worksheet and the help will show it, as plain text.
    el.statement.replaceChildren(...(r.statement || []).map((s) => make('p', {}, s)));
    // The shortcuts name the ends as the problem does.
    for (const l of el.lanes) {
      l.from.options[0].textContent = (el.top.value.trim() || '公園') + 'から';
      l.from.options[1].textContent = (el.bottom.value.trim() || '駅') + 'から';
    }
  }

  // A problem's small graph on `c`, `size` px square: the grid's round
  // steps dotted, each traveller's line in its marker's colour.
  function paintPreview(c, v, size, colours) {
    const SIZE = size;
    const ratio = window.devicePixelRatio || 1;
    c.width = Math.round(SIZE * ratio);
    c.height = Math.round(SIZE * ratio);
    c.style.width = SIZE + 'px';
    c.style.height = SIZE + 'px';
    const ctx = c.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.fillStyle = '#FFFFC0';
    ctx.fillRect(0, 0, SIZE, SIZE);
    ctx.strokeStyle = '#008000';
    ctx.lineWidth = 1;
    ctx.strokeRect(0.5, 0.5, SIZE - 1, SIZE - 1);
    if (!v) return;
    ctx.setLineDash([2, 3]);
    ctx.beginPath();
    for (const x of v.columns) {
      ctx.moveTo(Math.round(x) + 0.5, 0);
      ctx.lineTo(Math.round(x) + 0.5, SIZE);
    }
    for (const y of v.rows) {
      ctx.moveTo(0, Math.round(y) + 0.5);
      ctx.lineTo(SIZE, Math.round(y) + 0.5);
    }
    ctx.stroke();
    ctx.setLineDash([]);
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    v.lines.forEach((flat, i) => {
      if (flat.length < 2) return;
      const path = () => {
        ctx.beginPath();
        ctx.moveTo(flat[0], flat[1]);
        for (let k = 2; k < flat.length; k += 2) ctx.lineTo(flat[k], flat[k + 1]);
      };
      for (const [width, colour] of [
        [5, '#000000'],
        [3, colours[i]],
      ]) {
        path();
        ctx.lineWidth = width;
        ctx.strokeStyle = colour;
        ctx.stroke();
      }
    });
  }

  // The shortcuts: the core works out the points exactly, and adds none
  // that is there already.
  function shortcut(i, json) {
    const r = JSON.parse(json);
    if (r.error) return say(r.error);
    el.lanes[i].points.value = r.points;
    changed();
  }

  const joined = (extra) => fields().concat(extra.map((s) => s.split(US).join(' '))).join(US);

  function addWalk(i) {
    const l = el.lanes[i];
    const text = joined([l.setOff.value, l.speed.value]);
    shortcut(i, withText(text, (p) => M().UTF8ToString(M()._ichi_add_walk(p, i, l.from.value === 'park' ? 1 : 0))));
  }

  function addStop(i) {
    const text = joined([el.lanes[i].stopMinutes.value]);
    shortcut(i, withText(text, (p) => M().UTF8ToString(M()._ichi_add_stop(p, i))));
  }

  function say(text) {
    el.status.textContent = text;
    el.status.classList.add('bad');
  }

  // A good problem only: a bad one was refused already, its buttons off.
  function apply() {
    if (!file) return;
    const why = api.apply(file);
    if (why) say(why);
    else el.status.textContent = 'この問題で始めました。';
  }

  function save() {
    if (!file) return;
    const title = el.title.value.trim() || '問題';
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([file], { type: 'application/json' }));
    a.download = title.replace(/[\\/:*?"<>|]/g, '_') + '.json';
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 0);
    el.status.textContent = '問題を保存しました：' + a.download;
  }

  function backToDefault() {
    setFields(JSON.parse(M().UTF8ToString(M()._ichi_default_form())).fields);
    apply();
  }

  // A dialog's keys: Esc closes it, Tab goes round its controls, and no key
  // reaches the window behind it.
  function dialogKey(e, dialog, closeIt) {
    e.stopPropagation();
    if (e.key === 'Escape') {
      e.preventDefault();
      closeIt();
    } else if (IchiHelp.isTab(e)) {
      const all = [...dialog.querySelectorAll('input, textarea, select, button')].filter((n) => !n.disabled);
      const at = all.indexOf(document.activeElement);
      if (e.shiftKey && at <= 0) {
        e.preventDefault();
        all[all.length - 1].focus();
      } else if (!e.shiftKey && at === all.length - 1) {
        e.preventDefault();
        all[0].focus();
      }
    }
  }
  const onKey = (e) => dialogKey(e, box, close);

  // Opens on the program's problem as it stands.
  function open() {
    if (!box) build();
    opener = document.activeElement;
    box.hidden = false;
    setFields(JSON.parse(M().UTF8ToString(M()._ichi_problem_form())).fields);
    el.title.focus();
  }

  // A dialog put away: the focus back where it was (`opener`), unless that
  // was the menu, closed by now.
  function hideDialog(dialog, opener) {
    if (!dialog || dialog.hidden) return;
    dialog.hidden = true;
    if (opener && opener.isConnected && opener.offsetParent !== null) opener.focus();
    else if (dialog.contains(document.activeElement)) document.activeElement.blur();
  }
  const close = () => hideDialog(box, opener);

  const isOpen = () => !!box && !box.hidden;

  function install(hooks) {
    api = hooks;
  }

  return { install, open, close, isOpen, paintPreview, dialogKey, cover, hideDialog, textIn, make };
})();
