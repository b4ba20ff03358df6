// The lesson's paper on the page: the core's worksheet page (texts already
// wrapped, rule lines, boxes and the graph's box, in millimetres) built as
// the print view, each box where the core put it, and printed through the
// print style sheet; the answer key is the same page with the answers.
const IchiWorksheet = (function () {
  const GRAPH_RATIO = 4; // device px per panel px: about 300 dpi at the graph's width
  let api = null; // {module()}

  // The blank graph at the problem's scale. The one place that paints it,
  // so that what paints the panel can change.
  function graphCanvas() {
    return IchiExport.canvasOf(GRAPH_RATIO, { paper: '#FFFFFF', blank: true });
  }

  // The page, from the paper's corner; the print style sheet's page margin
  // is the core's, so the boxes are placed from the margin.
  function build(box, answers) {
    const M = api.module();
    const page = JSON.parse(M.UTF8ToString(M._ichi_worksheet(answers ? 1 : 0)));
    const sheet = document.createElement('div');
    sheet.className = 'sheet';
    sheet.style.width = page.width - 2 * page.margin + 'mm';
    sheet.style.height = page.height - 2 * page.margin + 'mm';
    const place = (n, it) => {
      n.style.left = it.x - page.margin + 'mm';
      n.style.top = it.y - page.margin + 'mm';
      n.style.width = it.w + 'mm';
      n.style.height = it.h + 'mm';
      n.dataset.x = it.x;
      n.dataset.y = it.y;
      n.dataset.w = it.w;
      n.dataset.h = it.h;
    };
    for (const it of page.items) {
      let n;
      if (it.kind === 'text') {
        n = document.createElement('div');
        n.className = it.answer ? 'text answer' : 'text';
        n.textContent = it.text;
        n.style.fontSize = it.points + 'pt';
        n.style.lineHeight = it.h + 'mm';
        if (it.bold) n.style.fontWeight = 'bold';
      } else if (it.kind === 'rule') {
        n = document.createElement('div');
        n.className = 'rule';
      } else if (it.kind === 'box') {
        n = document.createElement('div');
        n.className = 'box';
        n.textContent = it.text;
        n.style.fontSize = it.points + 'pt';
        n.style.lineHeight = it.h + 'mm';
      } else {
        n = graphCanvas();
        n.className = 'graph';
      }
      place(n, it);
      sheet.append(n);
    }
    box.replaceChildren(sheet);
    box.dataset.sheet = answers ? 'key' : 'sheet';
  }

  function print(answers) {
    IchiExport.printWith((box) => build(box, answers));
  }

  function install(hooks) {
    api = hooks;
  }

  return { install, print, build };
})();
