// The teacher's menu: a right-click anywhere on the window, a long press on
// a touch screen, Shift+F10 or the menu key (the core's key table, through
// page.js). Each item shows its key, and the same keys work without the
// menu. The window itself shows nothing of it.
const IchiMenu = (function () {
  const LONG_PRESS_MS = 550;
  const SLOP_PX = 10; // a finger that moves this far is not pressing long

  let items = []; // {id, index, name, key, toggles, separatorAfter}, as the core's menu table
  let hooks = null; // {run(id), enabled(id), checked(id)}
  let box = null;
  let opener = null; // where the focus was when the menu opened

  const isOpen = () => !!box && !box.hidden;

  function build() {
    box = document.createElement('div');
    box.id = 'menu';
    box.setAttribute('role', 'menu');
    box.setAttribute('aria-label', 'メニュー');
    box.hidden = true;
    for (const it of items) {
      const n = document.createElement('div');
      n.setAttribute('role', it.toggles ? 'menuitemcheckbox' : 'menuitem');
      n.tabIndex = -1;
      n.className = 'item';
      n.dataset.id = it.id;
      const label = document.createElement('span');
      label.className = 'label';
      label.textContent = it.name;
      const key = document.createElement('span');
      key.className = 'key';
      key.textContent = it.key || '';
      n.append(label, key);
      if (it.key) n.setAttribute('aria-keyshortcuts', it.key.replace(/Ctrl/g, 'Control'));
      n.addEventListener('click', (e) => {
        e.stopPropagation();
        pick(it.id);
      });
      n.addEventListener('pointermove', () => n.focus());
      box.appendChild(n);
      if (it.separatorAfter && it !== items[items.length - 1]) {
        const sep = document.createElement('div');
        sep.setAttribute('role', 'separator');
        sep.className = 'separator';
        box.appendChild(sep);
      }
    }
    box.addEventListener('keydown', onMenuKey);
    document.body.appendChild(box);
  }

  const entries = () => [...box.querySelectorAll('.item')];
  const usable = () => entries().filter((n) => n.getAttribute('aria-disabled') !== 'true');

  function refresh() {
    for (const n of entries()) {
      const id = n.dataset.id;
      n.setAttribute('aria-disabled', hooks.enabled(id) ? 'false' : 'true');
      if (n.getAttribute('role') === 'menuitemcheckbox') n.setAttribute('aria-checked', hooks.checked(id) ? 'true' : 'false');
    }
  }

  // Opens at (x, y) in CSS px of the page, kept inside the browser window.
  function open(x, y) {
    if (!isOpen()) opener = document.activeElement;
    refresh();
    box.hidden = false;
    box.style.left = '0px';
    box.style.top = '0px';
    const r = box.getBoundingClientRect();
    const vw = document.documentElement.clientWidth, vh = document.documentElement.clientHeight;
    box.style.left = Math.max(0, Math.min(x, vw - r.width)) + 'px';
    box.style.top = Math.max(0, Math.min(y, vh - r.height)) + 'px';
    const first = usable()[0];
    if (first) first.focus();
  }

  function close(restore = true) {
    if (!isOpen()) return;
    box.hidden = true;
    if (restore && opener && opener.focus && document.contains(opener)) opener.focus();
    // Nothing had the focus before (or it is not to come back): it leaves
    // the hidden menu now, or the next key would go to the menu's item and
    // be lost, until the browser moved the focus away by itself.
    if (box.contains(document.activeElement)) document.activeElement.blur();
    opener = null;
  }

  function pick(id) {
    if (!hooks.enabled(id)) return;
    close();
    hooks.run(id);
  }

  function onMenuKey(e) {
    const list = usable();
    const at = list.indexOf(document.activeElement);
    const go = (i) => {
      e.preventDefault();
      if (list.length) list[(i + list.length) % list.length].focus();
    };
    if (e.key === 'ArrowDown') go(at + 1);
    else if (e.key === 'ArrowUp') go(at < 0 ? -1 : at - 1);
    else if (e.key === 'Home') go(0);
    else if (e.key === 'End') go(-1);
    else if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      if (at >= 0) pick(list[at].dataset.id);
    } else if (e.key === 'Escape' || IchiHelp.isTab(e)) {
      // Esc here closes the menu only; the runs go on.
      e.preventDefault();
      e.stopPropagation();
      close();
      return;
    } else if (e.key === 'ContextMenu' || (e.key === 'F10' && e.shiftKey)) {
      e.preventDefault();
      e.stopPropagation();
      close();
      return;
    } else return;
    e.stopPropagation();
  }

  // Where a keyboard opens the menu: by the control that has the focus.
  function openByKeyboard() {
    const a = document.activeElement;
    const stage = document.getElementById('stage');
    const r = (a && a !== document.body && stage.contains(a) ? a : stage).getBoundingClientRect();
    open(r.left + Math.min(r.width / 2, 40), r.top + Math.min(r.height / 2, 20));
  }

  // ---- touch: a long press opens it, and its release presses nothing --------

  let press = null, swallowClick = false;

  function watchLongPress(stage) {
    const cancel = () => {
      if (press) clearTimeout(press.timer);
      press = null;
    };
    stage.addEventListener('pointerdown', (e) => {
      if (e.pointerType !== 'touch' || !e.isPrimary) return;
      cancel();
      const x = e.clientX, y = e.clientY;
      press = {
        x,
        y,
        timer: setTimeout(() => {
          press = null;
          swallowClick = true;
          open(x + 4, y + 4); // not under the finger that lifts
        }, LONG_PRESS_MS),
      };
    });
    stage.addEventListener('pointermove', (e) => {
      if (press && Math.hypot(e.clientX - press.x, e.clientY - press.y) > SLOP_PX) cancel();
    });
    for (const ev of ['pointerup', 'pointercancel']) stage.addEventListener(ev, cancel);
    // A press anywhere else closes the menu, and does nothing more; so does
    // the click that ends a long press.
    document.addEventListener(
      'pointerdown',
      (e) => {
        swallowClick = false;
        if (isOpen() && !box.contains(e.target)) {
          close(false);
          swallowClick = e.button === 0;
        }
      },
      true,
    );
    document.addEventListener(
      'click',
      (e) => {
        if (!swallowClick) return;
        swallowClick = false;
        e.preventDefault();
        e.stopPropagation();
      },
      true,
    );
  }

  function install(table, h) {
    items = table;
    hooks = h;
    build();
    const stage = document.getElementById('stage');
    document.addEventListener('contextmenu', (e) => {
      if (!stage.contains(e.target) && !box.contains(e.target)) return;
      e.preventDefault();
      // Open already: by a long press or the menu key, where it should be. (A
      // right-click elsewhere closed it on its way down.)
      if (isOpen()) return;
      const touch = press !== null;
      if (touch) {
        clearTimeout(press.timer);
        press = null;
        swallowClick = true;
      }
      open(e.clientX + (touch ? 4 : 0), e.clientY + (touch ? 4 : 0));
    });
    watchLongPress(stage);
  }

  return { install, open, openByKeyboard, close, isOpen };
})();
