// The graph for a teacher's worksheet or slide: copied as a PNG, saved as
// PNG or SVG, printed on one A4 page. Every picture is painted again from
// the core's picture that the panel shows (page.js's panelView), so what is
// saved is what the screen shows, at any resolution; the blank graph is its
// first two layers. The printed header is the core's, as on the desktop.
const IchiExport = (function () {
  const PRINT_RATIO = 4; // about 300 dpi across the printed width
  const PNG_NAME = 'ichijikansu-graph.png', SVG_NAME = 'ichijikansu-graph.svg';

  let view = null;
  let status = null, statusTimer = null;
  let printBox = null;
  let blankNext = false; // the next print is the blank graph
  let fillNext = null; // or another page (the worksheet), filled into the print box

  function size() {
    const p = view.layout().panel;
    return [p.w - 2 * p.border, p.h - 2 * p.border];
  }

  // At least twice the window's pixels, and never fewer than the screen shows.
  function exportRatio() {
    return Math.max(2, Math.ceil(view.ratio() - 1e-9));
  }

  // ---- PNG -------------------------------------------------------------------

  // The value boxes over the picture: sunken white boxes, their text on the right.
  function paintBoxes(ctx, r) {
    ctx.save();
    ctx.setTransform(r, 0, 0, r, 0, 0);
    for (const b of view.boxes()) {
      const edge = (colour, x, y, w, h) => {
        ctx.fillStyle = colour;
        ctx.fillRect(x, y, w, h);
      };
      edge('#FFFFFF', b.x, b.y, b.w, b.h);
      edge('#808080', b.x, b.y, b.w, 1);
      edge('#808080', b.x, b.y, 1, b.h);
      edge('#FFFFFF', b.x, b.y + b.h - 1, b.w, 1);
      edge('#FFFFFF', b.x + b.w - 1, b.y, 1, b.h);
      edge('#404040', b.x + 1, b.y + 1, b.w - 2, 1);
      edge('#404040', b.x + 1, b.y + 1, 1, b.h - 2);
      edge('#D4D0C8', b.x + 1, b.y + b.h - 2, b.w - 2, 1);
      edge('#D4D0C8', b.x + b.w - 2, b.y + 1, 1, b.h - 2);
      ctx.font = b.font;
      ctx.fillStyle = '#000000';
      ctx.textAlign = 'right';
      ctx.textBaseline = 'middle';
      ctx.fillText(b.text, b.x + b.w - 3, b.y + b.h / 2);
    }
    ctx.restore();
  }

  // The panel painted at `r` device px per window px. `blank`: the grid, its
  // axes and numbers only.
  function canvasOf(r, { paper = null, blank = false } = {}) {
    const [w, h] = size();
    const c = document.createElement('canvas');
    c.width = Math.round(w * r);
    c.height = Math.round(h * r);
    const ctx = c.getContext('2d');
    view.paint(ctx, r, paper, blank);
    if (!blank) paintBoxes(ctx, r);
    return c;
  }

  const browserPng = (canvas) => new Promise((resolve, reject) => canvas.toBlob((b) => (b ? resolve(b) : reject(new Error('toBlob'))), 'image/png'));

  // The canvas as a PNG file, by the page's encoder (png.js) where the
  // browser has CompressionStream: smaller files than its own toBlob's.
  function pngOf(canvas) {
    if (!IchiPng.available()) return browserPng(canvas);
    const img = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    return IchiPng.encode(img.data, img.width, img.height).catch(() => browserPng(canvas));
  }

  // What a copy or a save of the graph as PNG delivers.
  const pngBlob = () => pngOf(canvasOf(exportRatio()));

  // ---- SVG -------------------------------------------------------------------

  const esc = (s) => String(s).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
  const num = (v) => String(Math.round(v * 1000) / 1000);

  // A line as the panel paints it: axis-aligned ones on the same whole
  // pixels (a guide line's by the rule of line controls), slanted ones
  // through the pixel centres.
  function svgLine(out, x1, y1, x2, y2, w, colour, round) {
    if (x1 === x2 && y1 === y2 && round) {
      const [l, t] = view.lineRect(x1, y1, x2, y2, w, true);
      out.push(`<circle cx="${num(l + w / 2)}" cy="${num(t + w / 2)}" r="${num(w / 2)}" fill="${colour}"/>`);
    } else if (!round && (x1 === x2 || y1 === y2)) {
      for (const [l, t, rw, rh] of view.lineCover(x1, y1, x2, y2, w)) out.push(`<rect x="${l}" y="${t}" width="${rw}" height="${rh}" fill="${colour}"/>`);
    } else if (x1 === x2 || y1 === y2) {
      const [l, t, rw, rh] = view.lineRect(x1, y1, x2, y2, w, round);
      out.push(`<rect x="${num(l)}" y="${num(t)}" width="${num(rw)}" height="${num(rh)}" fill="${colour}"/>`);
    } else {
      const cap = round ? 'round' : 'butt';
      out.push(`<line x1="${num(x1 + 0.5)}" y1="${num(y1 + 0.5)}" x2="${num(x2 + 0.5)}" y2="${num(y2 + 0.5)}" stroke="${colour}" stroke-width="${w}" stroke-linecap="${cap}"/>`);
    }
  }

  function svgText() {
    const [w, h] = size();
    const L = view.layout();
    const { PATH, TEXT } = view.kinds;
    const family = esc(view.families());
    const out = [
      `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">`,
      `<title>${esc(view.header(false).title)}</title>`,
      `<rect width="${w}" height="${h}" fill="${L.panel.background}"/>`,
    ];
    for (const it of view.items()) {
      const colour = it.paper ? L.panel.background : it.colour;
      if (it.kind === TEXT) {
        const y = view.baseline(it);
        // Each run in its own frame, as the core sets it: a digit's frame
        // at the middle of its cell.
        for (const r of it.runs) {
          const scale = r.scale === 1 ? '' : ` scale(${num(r.scale)} 1)`;
          const dx = r.dx === 0 ? '' : ` x="${num(r.dx)}"`;
          out.push(`<text transform="translate(${num(r.x)} ${num(y)})${scale}"${dx} font-size="${it.pixels}" font-family="${family}" fill="${view.foreground()}">${esc(r.text)}</text>`);
        }
      } else if (it.kind === PATH || it.smooth) {
        // A smoothed line through the pixel centres, as one path.
        const pts = it.points.map((p) => num(p[0] + 0.5) + ',' + num(p[1] + 0.5)).join(' ');
        out.push(`<polyline points="${pts}" fill="none" stroke="${colour}" stroke-width="${it.width}" stroke-linecap="round" stroke-linejoin="round"/>`);
      } else {
        const [a, b] = it.points;
        svgLine(out, a[0], a[1], b[0], b[1], it.width, colour, true);
      }
    }
    for (const g of view.guides()) svgLine(out, g.points[0][0], g.points[0][1], g.points[1][0], g.points[1][1], g.width, g.colour, false);
    for (const b of view.boxes()) {
      const sizePx = parseFloat(b.font.match(/(\d+(?:\.\d+)?)px/)[1]);
      const boxFamily = esc(b.font.slice(b.font.indexOf('px ') + 3));
      out.push(`<rect x="${b.x}" y="${b.y}" width="${b.w}" height="${b.h}" fill="#FFFFFF" stroke="#808080" stroke-width="1"/>`);
      out.push(`<text x="${b.x + b.w - 3}" y="${num(b.y + b.h / 2)}" dominant-baseline="central" text-anchor="end" font-size="${sizePx}" font-family="${boxFamily}" fill="#000000">${esc(b.text)}</text>`);
    }
    out.push('</svg>');
    return out.join('\n') + '\n';
  }

  // ---- delivering -------------------------------------------------------------

  function tell(text) {
    if (!status) {
      status = document.createElement('div');
      status.id = 'export-status';
      status.setAttribute('role', 'status');
      document.body.appendChild(status);
    }
    status.textContent = text;
    status.hidden = false;
    clearTimeout(statusTimer);
    statusTimer = setTimeout(() => {
      status.hidden = true;
    }, 2500);
  }

  async function download(blob, name) {
    const url = URL.createObjectURL(await blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // Ctrl+C: on the clipboard where the browser lets the page write images
  // (a user's gesture, a secure context); else the same PNG as a download.
  function copy() {
    const png = pngBlob();
    const fallback = () =>
      download(png, PNG_NAME).then(
        () => tell('クリップボードに書けないため、グラフを画像ファイルとして保存しました'),
        () => tell('グラフをコピーできませんでした'),
      );
    let written = null;
    try {
      if (window.isSecureContext && navigator.clipboard && navigator.clipboard.write && typeof ClipboardItem === 'function')
        written = navigator.clipboard.write([new ClipboardItem({ 'image/png': png })]);
    } catch (_) {
      written = null;
    }
    if (!written) return fallback();
    return written.then(() => tell('グラフをコピーしました'), fallback);
  }

  function savePng() {
    return download(pngBlob(), PNG_NAME).then(() => tell('グラフを PNG で保存しました'));
  }

  function saveSvg() {
    return download(new Blob([svgText()], { type: 'image/svg+xml' }), SVG_NAME).then(() => tell('グラフを SVG で保存しました'));
  }

  // ---- printing ---------------------------------------------------------------

  function printSection() {
    if (!printBox) {
      printBox = document.createElement('section');
      printBox.id = 'print';
      printBox.setAttribute('aria-hidden', 'true');
      document.body.appendChild(printBox);
    }
    return printBox;
  }

  // What the printed page shows; filled just before the browser prints.
  function preparePrint() {
    if (fillNext) {
      fillNext(printSection());
      return;
    }
    const blank = blankNext;
    blankNext = false;
    printSection();
    delete printBox.dataset.sheet;
    const header = view.header(blank);
    const h = document.createElement('h2');
    h.textContent = header.title;
    const what = document.createElement('p');
    what.className = 'what';
    what.textContent = header.shows;
    const axes = document.createElement('p');
    axes.className = 'axes';
    axes.textContent = header.axes;
    const c = canvasOf(PRINT_RATIO, { paper: '#FFFFFF', blank });
    // Under the graph, the problem's text.
    const statement = view.statement().map((t) => {
      const n = document.createElement('p');
      n.className = 'statement';
      n.textContent = t;
      return n;
    });
    printBox.replaceChildren(h, what, axes, c, ...statement);
    printBox.dataset.blank = blank ? '1' : '0';
  }

  function print(blank) {
    fillNext = null;
    blankNext = !!blank;
    preparePrint();
    blankNext = !!blank; // beforeprint fills it again, the same way
    window.print();
  }

  // Another page through the same print box: `fill(box)` puts it in, now
  // and again when the browser asks, until the print is over.
  function printWith(fill) {
    fillNext = fill;
    fill(printSection());
    window.print();
  }

  function install(panelView) {
    view = panelView;
    // The browser's own print command too prints the graph.
    window.addEventListener('beforeprint', preparePrint);
    window.addEventListener('afterprint', () => {
      blankNext = false;
      fillNext = null;
    });
  }

  return { install, copy, savePng, saveSvg, print, printWith, svgText, canvasOf, exportRatio, pngBlob, preparePrint, tell };
})();
