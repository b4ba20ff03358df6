// The help window (F1, the ？ beside the title, the menu): the core's own
// text, the same the desktop's help window shows, over the window until
// Esc or 閉じる; and the rule of every notice over the window, that Tab
// goes round its own controls.
//   install({text()})  text(): the help as HTML, or null while it cannot open
//   open(), close(), holdFocus(keydown event), isTab(keydown event)
const IchiHelp = (function () {
  let text = null;
  let helpReturn = null; // where the focus goes back to when it closes

  function open() {
    const help = document.getElementById('help');
    if (!help.hidden) return;
    const html = text();
    if (html === null) return;
    const body = document.getElementById('help-text');
    body.innerHTML = html;
    const title = body.querySelector('h2');
    if (title) title.id = 'help-title';
    helpReturn = document.activeElement;
    document.getElementById('main').inert = true;
    help.hidden = false;
    // Read from its top: the focus on the notice itself, Tab to 閉じる.
    const notice = help.querySelector('.notice');
    notice.scrollTop = 0;
    notice.focus();
  }

  function close() {
    const help = document.getElementById('help');
    if (help.hidden) return;
    help.hidden = true;
    document.getElementById('main').inert = false;
    const back = helpReturn && helpReturn.isConnected ? helpReturn : document.getElementById('help-button');
    helpReturn = null;
    back.focus();
  }

  // The Tab key, with Shift too: WebKitGTK names Shift+Tab (X's
  // ISO_Left_Tab) "Unidentified", on the Tab key.
  const isTab = (e) => e.key === 'Tab' || (e.key === 'Unidentified' && e.code === 'Tab');

  // A notice over the window keeps the focus: Tab goes round its controls.
  function holdFocus(e) {
    if (!isTab(e)) return;
    const all = [...e.currentTarget.querySelectorAll('button, summary, [tabindex="0"]')].filter((n) => n.offsetParent !== null);
    if (!all.length) return;
    const first = all[0], last = all[all.length - 1];
    const at = all.indexOf(document.activeElement);
    if (at < 0) {
      e.preventDefault();
      (e.shiftKey ? last : first).focus();
    } else if (!e.shiftKey && document.activeElement === last) {
      e.preventDefault();
      first.focus();
    } else if (e.shiftKey && document.activeElement === first) {
      e.preventDefault();
      last.focus();
    }
  }

  return {
    install(hooks) {
      text = hooks.text;
    },
    open,
    close,
    holdFocus,
    isTab,
  };
})();
