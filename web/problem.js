// A teacher's own problem: from a link (ichijikansu.html#problem= and the
// problem's UTF-8 JSON in base64url, without padding), at load and when the
// link of an open tab changes; from the problem a handed-out copy of the page
// holds; from a file (問題を開く…). And the problem handed out: a copy of the
// page with the problem in it, or a link. The core reads and checks every
// problem; a refused one leaves the problem the page had.
//   install(module)      before anything is built (the page is kept as it came)
//   open(bytes or text) -> '' once it is the program's problem, or why not
//   fromLink()           at start: the link's problem, or the handed-out page's
//   linkChanged()        on hashchange
//   showCaptions()       the problem's names on the window
//   handOut(), copyLink(), askFile()
//   decodes()            how many links were decoded, for the tests
const IchiProblem = (function () {
  const LINK = '#problem=';
  let M = null;
  let pageSource = ''; // the page as it came, before anything was built
  let decodes = 0;

  // What the reader says of a problem of `bytes` bytes, more than it takes;
  // '' for one it takes. `kind`: 0 a file, 1 a link, 2 the page's own.
  const tooBig = (bytes, kind = 0) => M.UTF8ToString(M._ichi_oversized(bytes, kind));

  // The problem's names on the window, and its title in the window's caption.
  function showCaptions() {
    IchiStage.showCaptions(JSON.parse(M.UTF8ToString(M._ichi_captions())));
    document.title = M.UTF8ToString(M._ichi_window_caption());
  }

  // A problem file's bytes (or its text), or a link's text after
  // "#problem=" when `link` is 1 (2: the page's own held problem): '' once it
  // is the program's problem, or why it is not, the problem staying as it was.
  function open(data, link = 0) {
    if (!M || M._ichi_ended()) return 'プログラムは終了しています';
    const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
    const p = M._malloc(bytes.length + 1);
    M.HEAPU8.set(bytes, p);
    M.HEAPU8[p + bytes.length] = 0;
    let why = '';
    IchiDriver.call(() => {
      why = M.UTF8ToString(link ? M._ichi_open_link(p, link - 1) : M._ichi_open_problem(p, bytes.length));
    });
    M._free(p);
    if (!why) {
      showCaptions();
      document.getElementById('problem-error').hidden = true;
    }
    return why;
  }

  function showError(why) {
    const banner = document.getElementById('problem-error');
    banner.textContent = 'この問題は開けません：' + why + '（元の問題のままです）';
    banner.hidden = false;
  }

  // base64url (no padding) of bytes.
  function toBase64url(bytes) {
    let bin = '';
    for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(bin).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The problem in base64url `text` (a link's, `held` 0, or the page's own,
  // 1), opened: '' or why not. The core decodes it and says what is wrong;
  // one larger than the reader takes is refused by its length before that.
  function openEncoded(text, held) {
    const why = tooBig(Math.floor((text.length * 3) / 4), held ? 2 : 1);
    if (why) return why;
    decodes++;
    return open(text, held ? 2 : 1);
  }

  // A pupil's link carries a prediction after the problem: "&predict=…".
  function openLink(hash) {
    const at = hash.indexOf('&predict=');
    const why = openEncoded(hash.slice(LINK.length, at < 0 ? hash.length : at), 0);
    return why || at < 0 ? why : IchiPredict.loadLink(hash);
  }

  function fromLink() {
    const hash = location.hash;
    let why = '';
    if (hash.startsWith(LINK)) why = openLink(hash);
    else {
      const held = document.querySelector('meta[name="ichi-problem"]');
      const text = held ? held.getAttribute('content') || '' : '';
      if (!text) return;
      why = openEncoded(text, 1);
    }
    if (why) showError(why);
  }

  // A new link in the open tab opens as at load; a bad one keeps the problem
  // shown. Once the program has ended, はじめから opens it.
  function linkChanged() {
    const hash = location.hash;
    if (!hash.startsWith(LINK) || M._ichi_ended()) return;
    const why = openLink(hash);
    if (why) showError(why);
  }

  const problemBytes = () => new TextEncoder().encode(M.UTF8ToString(M._ichi_problem_file()));
  const problemTitle = () => {
    const t = JSON.parse(new TextDecoder().decode(problemBytes())).title;
    return (t || '１次関数の利用').replace(/[\\/:*?"<>|]/g, '_');
  };

  // A copy of this page that starts in the program's problem.
  function handOut() {
    const marker = /<meta name="ichi-problem" content="[^"]*">/;
    const html = pageSource.replace(marker, '<meta name="ichi-problem" content="' + toBase64url(problemBytes()) + '">');
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([html], { type: 'text/html' }));
    a.download = problemTitle() + '.html';
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 0);
    IchiExport.tell('この問題のページを保存しました：' + a.download);
  }

  // The page's address with the problem in it; on the clipboard where the
  // browser lets the page write, else in a box to copy by hand.
  function problemLink() {
    return location.href.split('#')[0] + LINK + toBase64url(problemBytes());
  }
  function copyLink() {
    const link = problemLink();
    const byHand = () => {
      const box = document.getElementById('link-box');
      const input = document.getElementById('link-text');
      input.value = link;
      box.hidden = false;
      input.focus();
      input.select();
    };
    if (window.isSecureContext && navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(link).then(() => IchiExport.tell('リンクをコピーしました'), byHand);
    } else {
      byHand();
    }
  }

  // 問題を開く…: a .json file from the computer, opened as a link's is.
  function askFile() {
    const input = document.getElementById('problem-file');
    input.value = '';
    input.click();
  }
  async function fileChosen() {
    const f = document.getElementById('problem-file').files[0];
    if (!f) return;
    // A file larger than the reader takes is refused for its size, unread;
    // of another, no more than its size when chosen is read.
    const why = tooBig(f.size) || open(new Uint8Array(await f.slice(0, f.size).arrayBuffer()));
    if (why) showError(why);
  }

  return {
    install(module) {
      M = module;
      pageSource = '<!DOCTYPE html>\n' + document.documentElement.outerHTML;
      document.getElementById('problem-file').addEventListener('change', fileChosen);
      document.getElementById('link-close').addEventListener('click', () => {
        document.getElementById('link-box').hidden = true;
      });
      document.getElementById('problem-error').addEventListener('click', () => {
        document.getElementById('problem-error').hidden = true;
      });
    },
    open,
    fromLink,
    linkChanged,
    showCaptions,
    handOut,
    copyLink,
    askFile,
    decodes: () => decodes,
  };
})();
