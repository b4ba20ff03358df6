// 「問題集から選ぶ」 on the page: the program's ready problems by title, each
// with its text and a small graph, and a button that starts the one chosen.
// The problems are the same files the desktop carries, read by the core.
const IchiShelf = (function () {
  const SIZE = 224; // the small graph, px
  let api = null; // {module(), colours(), apply(fileText) -> why}
  let box = null, opener = null;
  const el = {};
  let entries = []; // {file, title, statement, preview}
  let chosen = -1;

  const make = IchiEditor.make;

  // The files the page carries (deflated JSON), inflated once.
  let files = null;
  function unpack() {
    if (!files) {
      /* global ICHI_SHELF */
      const packed = ICHI_SHELF;
      const bytes = unpack7(packed);
      files = packed
        ? new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'))).text().then(JSON.parse)
        : Promise.resolve([]);
    }
    return files;
  }

  // Each file read by the core; one it refuses is left off.
  async function read() {
    const M = api.module();
    entries = [];
    for (const file of await unpack()) {
      const r = JSON.parse(IchiEditor.textIn(M, file, (p) => M.UTF8ToString(M._ichi_shelf_entry(p, SIZE))));
      if (!r.error) entries.push({ file, title: r.title, statement: r.statement, preview: r.preview });
    }
  }

  function build() {
    box = IchiEditor.cover('shelf');
    const dialog = make('div', { className: 'notice' });
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.setAttribute('aria-labelledby', 'shelf-heading');
    el.list = make('div', { id: 'shelf-list' });
    el.list.setAttribute('role', 'listbox');
    el.list.setAttribute('aria-label', '問題の一覧');
    entries.forEach((e, i) => {
      const b = make('button', { type: 'button', className: 'title' }, e.title);
      b.setAttribute('role', 'option');
      b.addEventListener('click', () => choose(i));
      b.addEventListener('dblclick', start);
      el.list.append(b);
    });
    el.text = make('div', { id: 'shelf-text' });
    el.preview = make('canvas', { id: 'shelf-preview' });
    el.preview.setAttribute('role', 'img');
    el.preview.setAttribute('aria-label', 'グラフ');
    el.status = make('p', { id: 'shelf-status' });
    el.status.setAttribute('role', 'status');
    el.start = make('button', { id: 'shelf-start', type: 'button' }, 'この問題で始める');
    el.close = make('button', { id: 'shelf-close', type: 'button' }, '閉じる (Esc)');
    el.start.addEventListener('click', start);
    el.close.addEventListener('click', close);
    dialog.append(
      make('h2', { id: 'shelf-heading' }, '問題集から選ぶ'),
      make('div', { className: 'body' }, el.list, make('div', { className: 'shown' }, el.preview, el.text)),
      el.status,
      make('p', { className: 'buttons' }, el.start, el.close),
    );
    box.append(dialog);
    box.addEventListener('keydown', onKey);
    document.body.append(box);
  }

  function choose(i) {
    chosen = i;
    [...el.list.children].forEach((b, k) => b.setAttribute('aria-selected', k === i ? 'true' : 'false'));
    const e = entries[i];
    // Plain text only: a paragraph a line.
    el.text.replaceChildren(...(e ? e.statement.map((s) => make('p', {}, s)) : []));
    el.start.disabled = !e;
    el.status.textContent = '';
    IchiEditor.paintPreview(el.preview, e ? e.preview : null, SIZE, api.colours());
  }

  function start() {
    const e = entries[chosen];
    if (!e) return;
    const why = api.apply(e.file);
    el.status.textContent = why || '「' + e.title + '」で始めました。';
  }

  const onKey = (e) => IchiEditor.dialogKey(e, box, close);

  async function open() {
    if (!box) {
      await read();
      if (!box) build();
    }
    opener = document.activeElement;
    box.hidden = false;
    choose(chosen < 0 ? 0 : chosen);
    (el.list.children[chosen] || el.close).focus();
  }

  const close = () => IchiEditor.hideDialog(box, opener);

  const isOpen = () => !!box && !box.hidden;
  const titles = () => entries.map((e) => e.title);

  function install(hooks) {
    api = hooks;
  }

  return { install, open, close, isOpen, titles };
})();
