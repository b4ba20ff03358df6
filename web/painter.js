// The graph panel: the core's picture (a display list in paint order, by
// layers, core/picture.h) on one canvas, and its guide lines on a layer of
// their own over it. After every call into the program only what changed is
// taken from the core (web/main.cpp's PictureFeed) and painted again: the
// areas it names, and where a guide line was or now is. The layers up to
// the travellers' lines are kept on a canvas of their own, unseen: where
// only the overlays change (the answers, each minute), the part is that
// canvas again with the overlays over it.
//   install(M)                    the core, once it runs
//   reset(L, picture, guides)     a new stage: the picture taken whole at the next flush
//   steppingBack()                the call that follows is a step back
//   flush()                       takes and paints what changed
//   repaint()                     paints it all (the canvases were sized anew)
//   paint(ctx, r, paper, blank)   the picture at another ratio, for the exports
//   items(), guides(), printed(), measure: {advance, digitInk}
//
// Where a smoothed line runs through a part painted again, the part shows
// what painting the line as it grew left there: a line painted whole at once
// comes out a few levels apart from one grown minute by minute, in every
// engine, and a view switched on and off again must leave the picture
// exactly as it was. So a part is painted by going through its history: the
// pieces of the travellers' lines that reach it, in the order they were
// drawn (each a part painted again with the lines as they stood then, or the
// first piece of a line drawn over what was there), from the last one that
// covered the whole part; the overlays last, over them.
const IchiPainter = (function () {
  const { BASELINE_EM, devicePx, windowPx, onDevice, overlaps, mergeRects, setFont, saved, strokeLine, paintPart, hex } = IchiDraw;
  // The picture's layers, bottom up, and its kinds of item (core/picture.h).
  const FINE = 0, PREDICTIONS = 2, LINES = 3, OVERLAYS = 4, GUIDES = 5;
  const STROKE = 0, PATH = 1, TEXT = 2;

  let L = null; // the layout tables
  let M = null; // the core
  let pictureCanvas, guideCanvas;
  let under = null; // the layers up to the travellers' lines, as the picture shows them
  let layers = [[], [], [], [], [], []]; // the items as the core has them, in paint order
  const byId = new Map();
  let fresh = true; // the page holds nothing of the picture yet
  let steppingBack = false;
  let measurer = null;

  // ---- taking the changes from the core ---------------------------------------

  // Reads PictureFeed's numbers in its order: the areas changed under the
  // guide lines (panel px), with the items and layers brought up to date.
  function take() {
    const all = fresh;
    fresh = false;
    const at = M._ichi_picture_changes(all ? 1 : 0);
    if (!at) return null;
    const f = M.HEAPF64, text = M._ichi_picture_text();
    let i = at >> 3;
    const next = () => f[i++];
    const areasOf = () => {
      const out = [];
      for (let n = next(); n > 0; n--) out.push([next(), next(), next(), next()]);
      return out;
    };
    const lineAreas = areasOf(), overlayAreas = areasOf();
    const touched = new Set();
    const movedGuides = [];
    if (all) {
      byId.clear();
      layers = [[], [], [], [], [], []];
    }
    for (let n = next(); n > 0; n--) {
      const it = byId.get(next());
      byId.delete(it.id);
      touched.add(it.layer);
    }
    const orders = [];
    for (let n = next(); n > 0; n--) {
      const layer = next(), ids = [];
      for (let k = next(); k > 0; k--) ids.push(next());
      orders.push([layer, ids]);
    }
    for (let n = next(); n > 0; n--) {
      const id = next(), layer = next();
      let it = byId.get(id);
      if (!it) {
        it = { id, layer, points: [], pieces: [] };
        byId.set(id, it);
        layers[layer].push(it);
      }
      it.kind = next();
      it.colour = hex(next());
      it.width = next();
      const flags = next();
      it.smooth = (flags & 1) !== 0;
      it.paper = (flags & 2) !== 0;
      // Whether its points never go left, and its pieces go right one after
      // another: kept for what stays, looked at for what is new.
      const keep = (it.points.length = next());
      for (let k = next(); k > 0; k--) it.points.push([next(), next()]);
      it.rising = keep > 1 ? it.rising : true;
      for (let k = Math.max(1, keep); k < it.points.length && it.rising; k++) it.rising = it.points[k][0] >= it.points[k - 1][0];
      const keepPieces = (it.pieces.length = next());
      for (let k = next(); k > 0; k--) it.pieces.push({ from: [next(), next()], to: [next(), next()], order: next(), points: next() });
      it.piecesRising = keepPieces > 0 ? it.piecesRising : true;
      for (let k = keepPieces; k < it.pieces.length && it.piecesRising; k++) {
        const q = it.pieces[k];
        it.piecesRising = q.from[0] <= q.to[0] && (k === 0 || q.from[0] >= it.pieces[k - 1].to[0]);
      }
      it.bounds = { l: next(), t: next(), r: next(), b: next() };
      if (it.kind === TEXT) {
        it.at = [next(), next()];
        it.pixels = next();
        const from = next(), bytes = next();
        it.text = M.UTF8ToString(text + from, bytes);
        it.runs = [];
        for (let k = next(); k > 0; k--) {
          const x = next(), dx = next(), scale = next(), left = next(), right = next(), from = next(), bytes = next();
          it.runs.push({ x, dx, scale, left, right, text: M.UTF8ToString(text + from, bytes) });
        }
      }
      if (layer === GUIDES) movedGuides.push(it);
    }
    for (const l of touched) layers[l] = layers[l].filter((it) => byId.has(it.id));
    for (const [l, ids] of orders) layers[l] = ids.map((id) => byId.get(id));
    return { all, lineAreas, overlayAreas, movedGuides };
  }

  // ---- painting items -------------------------------------------------------------

  const meets = (a, b) => a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;

  // A stroke's bounds, as the core gives them: its ends' pixel centres, with
  // half its width and two pixels for smoothing all round.
  function strokeBounds(a, b, width) {
    const m = width / 2 + 2;
    return {
      l: Math.min(a[0], b[0]) + 0.5 - m,
      t: Math.min(a[1], b[1]) + 0.5 - m,
      r: Math.max(a[0], b[0]) + 0.5 + m,
      b: Math.max(a[1], b[1]) + 0.5 + m,
    };
  }

  // A line's first `count` points painted for `within` (panel px) are
  // stroked from a little before the segments that reach it to a little
  // after them: where a run of it ends, the line is capped, where the line
  // goes on. (A line whose points never go left, as a graph line's, is
  // searched by halves for where `within` begins and ends across.)
  function runOf(it, count, within) {
    const pts = it.points, m = it.width / 2 + 2;
    let first = 0, last = count - 1;
    if (within) {
      const reaches = (i) => {
        const a = pts[i], b = pts[i + 1];
        return (
          Math.min(a[0], b[0]) + 0.5 - m < within.r &&
          within.l < Math.max(a[0], b[0]) + 0.5 + m &&
          Math.min(a[1], b[1]) + 0.5 - m < within.b &&
          within.t < Math.max(a[1], b[1]) + 0.5 + m
        );
      };
      if (it.rising) {
        // Before the first segment that ends right of within.l, and after
        // the last that starts left of within.r, none reaches it.
        first = firstAt(count - 1, (i) => pts[i + 1][0] + 0.5 + m > within.l);
        last = Math.max(first, Math.min(count - 1, firstAt(count - 1, (i) => pts[i][0] + 0.5 - m >= within.r)));
      }
      while (first < last && !reaches(first)) first++;
      while (last > first && !reaches(last - 1)) last--;
      first = Math.max(0, first - 2);
      last = Math.min(count - 1, last + 2);
    }
    return [first, last];
  }

  // The first of 0 .. n - 1 for which `yes`, n if none: `yes` once true stays true.
  function firstAt(n, yes) {
    let lo = 0, hi = n;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (yes(mid)) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  }

  function boundsOfPoints(pts, first, last, width) {
    const box = [Infinity, Infinity, -Infinity, -Infinity];
    for (let i = first; i <= last; i++) {
      const [x, y] = pts[i];
      box[0] = Math.min(box[0], x);
      box[1] = Math.min(box[1], y);
      box[2] = Math.max(box[2], x);
      box[3] = Math.max(box[3], y);
    }
    return strokeBounds([box[0], box[1]], [box[2], box[3]], width);
  }

  // Smoothed as one path: a line's points, or a slanted stroke.
  const isPath = (it) => it.kind === PATH || (it.kind === STROKE && it.smooth);
  const isDot = (it) => it.kind === STROKE && it.points[0][0] === it.points[1][0] && it.points[0][1] === it.points[1][1];

  function paintPath(ctx, it, colour, count, within) {
    const pts = it.points;
    const [first, last] = runOf(it, count, within);
    windowPx(ctx);
    ctx.lineWidth = it.width;
    ctx.lineCap = 'round';
    ctx.lineJoin = 'round';
    ctx.strokeStyle = colour;
    ctx.beginPath();
    ctx.moveTo(pts[first][0] + 0.5, pts[first][1] + 0.5);
    for (let i = first + 1; i <= last; i++) ctx.lineTo(pts[i][0] + 0.5, pts[i][1] + 0.5);
    ctx.stroke();
    devicePx(ctx);
  }

  const fontOf = (pixels) => pixels + 'px ' + IchiDraw.families();
  // The face of the first text among `items`, for a part that paints them.
  function faceOf(items) {
    for (const it of items) if (it.kind === TEXT) return fontOf(it.pixels);
    return null;
  }

  // Each run in its own frame, condensed across where the core says; for
  // the part `within` (panel px), only the runs whose place, and a quarter
  // em for a glyph's overhang, reaches it.
  function paintText(ctx, it, within) {
    setFont(ctx, fontOf(it.pixels));
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    ctx.fillStyle = L.panel.foreground;
    const y = it.at[1] + it.pixels * BASELINE_EM;
    const overhang = it.pixels / 4;
    for (const r of it.runs) {
      if (within && (r.right + overhang <= within.l || r.left - overhang >= within.r)) continue;
      windowPx(ctx);
      ctx.translate(r.x + r.dx * r.scale, y);
      ctx.scale(r.scale, 1);
      ctx.fillText(r.text, 0, 0);
    }
    devicePx(ctx);
  }

  // One item on `ctx` (set to device px, devicePx), its first `count` points
  // for a line, for the part `within` (panel px; none: all of it). Each sets
  // the pens and the transform it draws with, and leaves the transform as
  // it found it: no state saved and restored an item, which costs more than
  // the drawing in a part of a few items.
  function paintItem(ctx, it, paper, count, within) {
    const colour = it.paper ? paper : it.colour;
    if (it.kind === TEXT) paintText(ctx, it, within);
    else if (isPath(it)) paintPath(ctx, it, colour, count === undefined ? it.points.length : count, within);
    else {
      const [a, b] = it.points;
      strokeLine(ctx, a[0], a[1], b[0], b[1], it.width, colour, { round: true });
    }
  }

  // ---- the picture's history, part by part -------------------------------------

  // How far a line had been drawn once the piece of that order was: its
  // points then (0: not yet begun).
  function pointsAsOf(it, order) {
    const p = it.pieces;
    if (!p.length || p[0].order > order) return 0;
    let lo = 0, hi = p.length - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (p[mid].order <= order) lo = mid;
      else hi = mid - 1;
    }
    return p[lo].points;
  }

  const panelOf = (dev) => {
    const ratio = IchiDraw.ratio();
    return { l: dev[0] / ratio, t: dev[1] / ratio, r: dev[2] / ratio, b: dev[3] / ratio };
  };
  const devOf = (b) => onDevice([b.l, b.t, b.r, b.b]);
  const contains = (a, b) => a[0] <= b[0] && a[1] <= b[1] && b[2] <= a[2] && b[3] <= a[3];
  const cut = (a, b) => [Math.max(a[0], b[0]), Math.max(a[1], b[1]), Math.min(a[2], b[2]), Math.min(a[3], b[3])];

  // The device px `dev` of `canvas` painted again from the paper up: every
  // item that reaches it, in its order, the lines as they stood once the
  // piece of order `asOf` was drawn and no overlay yet (undefined: all as
  // they are now); `lastLayer` the highest layer painted, placed on its
  // scratch canvas as if all were (`lastLayer` OVERLAYS). `copy`: only that
  // part of `dev` is put on the canvas.
  function repaintPart(canvas, dev, { asOf, lastLayer = OVERLAYS, copy } = {}) {
    const area = panelOf(dev);
    const drawn = []; // [item, its points then]
    for (let l = FINE; l <= OVERLAYS; l++) {
      if (asOf !== undefined && l === OVERLAYS) break;
      for (const it of layers[l]) {
        if (!meets(it.bounds, area)) continue;
        if (asOf === undefined || l !== LINES) {
          drawn.push([it, it.points.length]);
          continue;
        }
        const n = pointsAsOf(it, asOf);
        if (!n) continue;
        if (n === it.points.length || meets(boundsOfPoints(it.points, 0, n - 1, it.width), area)) drawn.push([it, n]);
      }
    }
    // Smoothed lines and dots are painted whole on a scratch canvas: the
    // runs of the one, the other whole.
    const whole = [];
    for (const [it, n] of drawn) {
      if (isPath(it)) {
        const [first, last] = runOf(it, n, area);
        whole.push(devOf(boundsOfPoints(it.points, first, last, it.width)));
      } else if (isDot(it)) whole.push(devOf(it.bounds));
    }
    paintPart(
      canvas,
      dev,
      whole,
      (ctx, fill) => {
        ctx.fillStyle = L.panel.background;
        ctx.fillRect(fill[0], fill[1], fill[2] - fill[0], fill[3] - fill[1]);
        for (const [it, n] of drawn) if (it.layer <= lastLayer) paintItem(ctx, it, L.panel.background, n, area);
      },
      { copy, font: faceOf(drawn.map(([it]) => it).filter((it) => it.layer <= lastLayer)) },
    );
  }

  // An item drawn over what the canvas shows, as it was drawn first, kept
  // to the device px `dev`: a smoothed one on a scratch canvas that holds it
  // whole and what lay under it.
  function drawOver(canvas, it, count, dev) {
    const smoothed = isPath(it) || isDot(it);
    paintPart(canvas, dev, smoothed ? [devOf(it.bounds)] : [], (ctx) => paintItem(ctx, it, L.panel.background, count), {
      over: true,
    });
  }

  // The pieces of the travellers' lines whose own parts reach `dev`, in the
  // order they were drawn: each its item, the part it painted and whether
  // it was drawn over what was there (a line's first piece, a level or
  // upright stroke) or painted its part again (a piece that grew a line).
  function piecesReaching(dev) {
    const area = panelOf(dev);
    const out = [];
    for (const it of layers[LINES]) {
      if (!meets(it.bounds, area)) continue;
      const pieces = it.pieces, m = it.width / 2 + 3; // a pixel more for the device px
      // Pieces that go right one after another: only those across `dev`.
      let k = it.piecesRising ? firstAt(pieces.length, (i) => pieces[i].to[0] + 0.5 + m > area.l) : 0;
      for (; k < pieces.length; k++) {
        const p = pieces[k];
        if (it.piecesRising && p.from[0] + 0.5 - m >= area.r) break;
        const own = devOf(strokeBounds(p.from, p.to, it.width));
        if (overlaps(own, dev)) out.push({ it, p, own, over: k === 0 });
      }
    }
    return out.sort((a, b) => a.p.order - b.p.order);
  }

  // The device px `dev` of the layers up to the lines, painted as the
  // picture's history left them.
  function replay(dev) {
    const ops = piecesReaching(dev);
    let from = -1;
    for (let k = ops.length - 1; k >= 0; k--)
      if (!ops[k].over && contains(ops[k].own, dev)) {
        from = k;
        break;
      }
    if (from < 0) repaintPart(under, dev, { asOf: -1, copy: dev });
    for (let k = Math.max(from, 0); k < ops.length; k++) {
      const op = ops[k];
      const part = cut(op.own, dev);
      if (op.over) {
        drawOver(under, op.it, op.p.points, part);
        continue;
      }
      // A part that a later piece paints again whole is left to it.
      // (A piece's part is painted again by one of the next few pieces, if by any.)
      if (k > from && ops.slice(k + 1, k + 9).some((o) => !o.over && contains(o.own, part))) continue;
      repaintPart(under, op.own, { asOf: op.p.order, copy: part });
    }
  }

  // The device px `dev` on the screen: the layers up to the lines, the
  // overlays drawn over them, all in one pass: where a smoothed one reaches
  // it, on the twin canvas from the lines' canvas, each of them whole there.
  function compose(dev) {
    const area = panelOf(dev);
    const over = layers[OVERLAYS].filter((it) => meets(it.bounds, area));
    const whole = over.filter((it) => isPath(it) || isDot(it)).map((it) => devOf(it.bounds));
    // (Their texts' runs only where they reach it; their lines whole.)
    const paint = (ctx) => {
      for (const it of over) paintItem(ctx, it, L.panel.background, undefined, it.kind === TEXT ? area : undefined);
    };
    const font = faceOf(over);
    if (whole.length) return paintPart(pictureCanvas, dev, whole, paint, { over: true, from: under, font });
    const [l, t, r, b] = dev;
    const ctx = pictureCanvas.getContext('2d');
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(under, l, t, r - l, b - t, l, t, r - l, b - t);
    ctx.restore();
    if (over.length) paintPart(pictureCanvas, dev, [], paint, { font });
  }

  // The whole of it anew: for a new picture or new canvases.
  function paintAll() {
    const whole = [0, 0, pictureCanvas.width, pictureCanvas.height];
    if (!under || under.width !== whole[2] || under.height !== whole[3]) {
      under = document.createElement('canvas');
      under.width = whole[2];
      under.height = whole[3];
      under.getContext('2d', { willReadFrequently: true });
    }
    replay(whole);
    compose(whole);
  }

  // The changed areas (panel px) painted again: where the lines changed,
  // their canvas first. A step back paints its parts as the picture now is
  // (the lines' canvas, then the overlays over it), unless they cover much
  // of the panel.
  function paintChanges(lineAreas, overlayAreas, back) {
    if (back) {
      const parts = mergeRects([...lineAreas, ...overlayAreas]);
      const covered = parts.reduce((sum, a) => sum + (a[2] - a[0]) * (a[3] - a[1]), 0);
      const ratio = IchiDraw.ratio();
      if (covered * ratio * ratio >= (pictureCanvas.width * pictureCanvas.height) / 4) return paintAll();
      for (const a of parts) {
        const dev = onDevice(a);
        repaintPart(under, dev, { lastLayer: LINES });
        compose(dev);
      }
      return;
    }
    // Each part of the lines by itself: a minute's new piece is painted
    // again from where it was drawn, its history no further back.
    const seen = new Set();
    for (const a of lineAreas) {
      const dev = onDevice(a);
      const key = dev.join();
      if (!seen.has(key)) replay(dev);
      seen.add(key);
    }
    for (const dev of mergeRects([...lineAreas, ...overlayAreas].map(onDevice))) compose(dev);
  }

  // ---- the panel's guide lines ----------------------------------------------

  // On a layer of their own over the picture: drawn whole when the panel
  // is, after that only where one was or now is.
  const guidesShown = new Map(); // guide item -> device px it was drawn in

  function guideBounds(g) {
    const [a, b] = g.points, m = g.width / 2 + 2;
    return onDevice([Math.min(a[0], b[0]) - m, Math.min(a[1], b[1]) - m, Math.max(a[0], b[0]) + m + 1, Math.max(a[1], b[1]) + m + 1]);
  }

  function drawGuides(moved) {
    const areas = [];
    if (!moved) areas.push([0, 0, guideCanvas.width, guideCanvas.height]);
    else {
      for (const g of moved) {
        if (guidesShown.has(g.id)) areas.push(guidesShown.get(g.id));
        areas.push(guideBounds(g));
      }
    }
    const ctx = guideCanvas.getContext('2d');
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    for (const a of mergeRects(areas)) {
      ctx.save();
      ctx.beginPath();
      ctx.rect(a[0], a[1], a[2] - a[0], a[3] - a[1]);
      ctx.clip();
      ctx.clearRect(a[0], a[1], a[2] - a[0], a[3] - a[1]);
      for (const g of layers[GUIDES]) {
        const b = guideBounds(g);
        guidesShown.set(g.id, b);
        if (!overlaps(b, a)) continue;
        const [p, q] = g.points;
        strokeLine(ctx, p[0], p[1], q[0], q[1], g.width, g.colour, { within: a });
      }
      ctx.restore();
    }
  }

  // ---- the face, measured for the core -------------------------------------------

  function measuring(pixels) {
    measurer = measurer || document.createElement('canvas').getContext('2d');
    measurer.font = fontOf(pixels);
    return measurer;
  }

  // Takes what changed from the core and paints it.
  function flush() {
    const back = steppingBack;
    steppingBack = false;
    const ch = take();
    if (!ch) return;
    if (ch.all || !under) {
      paintAll();
      drawGuides();
      return;
    }
    if (ch.lineAreas.length || ch.overlayAreas.length) paintChanges(ch.lineAreas, ch.overlayAreas, back);
    if (ch.movedGuides.length) drawGuides(ch.movedGuides);
  }

  return {
    install(module) {
      M = module;
    },
    reset(layout, picture, guideLayer) {
      L = layout;
      pictureCanvas = picture;
      guideCanvas = guideLayer;
      layers = [[], [], [], [], [], []];
      byId.clear();
      guidesShown.clear();
      fresh = true;
    },
    steppingBack() {
      steppingBack = true;
    },
    flush,
    repaint() {
      if (fresh) return; // painted whole at the first flush
      paintAll();
      drawGuides();
    },
    // The picture on `ctx` (identity transform) at `r` device px per window
    // px, every item whole, on `paper` (the panel's own by default), with
    // its guide lines; `blank`: the grids and the pupils' predictions only.
    paint(ctx, r, paper, blank) {
      flush(); // what the core has, should anything not be taken yet
      const ground = paper || L.panel.background;
      saved(ctx, null, () =>
        IchiDraw.atRatio(r, () => {
          ctx.fillStyle = ground;
          ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
          for (let l = FINE; l <= (blank ? PREDICTIONS : OVERLAYS); l++) for (const it of layers[l]) paintItem(ctx, it, ground);
          if (blank) return;
          for (const g of layers[GUIDES]) strokeLine(ctx, g.points[0][0], g.points[0][1], g.points[1][0], g.points[1][1], g.width, g.colour);
        }),
      );
    },
    // The items under the guide lines, in paint order (`blank`: the grids and the predictions).
    items(blank) {
      flush();
      return layers.slice(FINE, (blank ? PREDICTIONS : OVERLAYS) + 1).flat();
    },
    guides: () => layers[GUIDES],
    printed: () => layers.flat().filter((it) => it.kind === TEXT).map((it) => it.text),
    kinds: { STROKE, PATH, TEXT },
    baseline: (it) => it.at[1] + it.pixels * BASELINE_EM,
    // The face as the core asks for it: a run's advance, a digit's ink
    // (its left edge from the origin, its width).
    measure: {
      advance: (run, pixels) => measuring(pixels).measureText(run).width,
      digitInk(digit, pixels) {
        const t = measuring(pixels).measureText(String(digit));
        return [-t.actualBoundingBoxLeft, t.actualBoundingBoxLeft + t.actualBoundingBoxRight];
      },
    },
  };
})();
