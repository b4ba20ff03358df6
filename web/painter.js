// The graph panel's picture: the marks the core draws (lines and printed
// texts, in paint order) on one canvas, painted again only where they
// change, and the panel's guide lines on a layer of their own over it.
//   reset(L, picture, guides)  a new stage: no marks, the guides where the layout puts them
//   clear(), add(mark)         the core cleared the panel / drew a mark:
//                              {kind: 'line', x1, y1, x2, y2, width, colour} or
//                              {kind: 'text', x, y, points, text}
//   steppingBack()             the clear that follows is a step back's
//   setGuide(i, {x1, x2, y1, y2})
//   flush()                    paints what changed since the last flush
//   repaint()                  paints it all (the canvases were sized anew)
//   paint(ctx, r, paper, only) the picture at another ratio, for the exports
//   marks(), chains(), guides(), textRuns(ctx, mark), printed()
const IchiPainter = (function () {
  const { BASELINE_EM, px, fontOf, windowPx, onDevice, rectOf, overlaps, mergeRects, strokeLine, paintPart } = IchiDraw;
  const SPACE_EM = 0.315; // a blank on the graph, as wide as in the face the labels were spaced for
  const DIGIT_EM = 0.5;

  let L = null; // the layout tables
  let pictureCanvas, guideCanvas;
  let marks = []; // the graph panel's picture since it was last cleared
  let pictureShows = null; // after a clear, until the flush: the marks the picture still shows
  let steppingBack = false; // the clear is a step back's
  let chains = []; // its slanted lines, each grown minute by minute as one path
  let guides = []; // where each guide line stands, as the core last put it
  let guidesDirty = false;
  let measurer = null;

  // A slanted line painted again for `within` (panel px) is stroked from a
  // little before the segments that reach it to a little after them:
  // where a run of it ends, the line is capped, where the line goes on.
  function runOf(c, within) {
    let first = 0, last = c.points.length - 1;
    if (within) {
      const reaches = (i) => meets(segmentBounds(c.points[i], c.points[i + 1], c.width), within);
      while (first < last && !reaches(first)) first++;
      while (last > first && !reaches(last - 1)) last--;
      first = Math.max(0, first - 2);
      last = Math.min(c.points.length - 1, last + 2);
    }
    return [first, last];
  }

  function runBounds(c, within) {
    const [first, last] = runOf(c, within);
    const box = [Infinity, Infinity, -Infinity, -Infinity];
    for (let i = first; i <= last; i++) {
      const [x, y] = c.points[i];
      box[0] = Math.min(box[0], x);
      box[1] = Math.min(box[1], y);
      box[2] = Math.max(box[2], x);
      box[3] = Math.max(box[3], y);
    }
    return segmentBounds([box[0], box[1]], [box[2], box[3]], c.width);
  }

  function paintChain(ctx, c, within) {
    const [first, last] = runOf(c, within);
    ctx.save();
    windowPx(ctx);
    ctx.lineWidth = c.width;
    ctx.lineCap = 'round';
    ctx.lineJoin = 'round';
    ctx.strokeStyle = c.colour;
    ctx.beginPath();
    ctx.moveTo(c.points[first][0] + 0.5, c.points[first][1] + 0.5);
    for (let i = first + 1; i <= last; i++) ctx.lineTo(c.points[i][0] + 0.5, c.points[i][1] + 0.5);
    ctx.stroke();
    ctx.restore();
  }

  function segmentBounds(a, b, width) {
    const m = width / 2 + 2;
    return {
      l: Math.min(a[0], b[0]) + 0.5 - m,
      t: Math.min(a[1], b[1]) + 0.5 - m,
      r: Math.max(a[0], b[0]) + 0.5 + m,
      b: Math.max(a[1], b[1]) + 0.5 + m,
    };
  }

  const meets = (a, b) => a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;

  // All that a mark can paint, in panel pixels (null: nothing of its own).
  function markBounds(m) {
    if (m.kind === 'line') {
      if (m.chain === undefined) return segmentBounds([m.x1, m.y1], [m.x2, m.y2], m.width);
      if (!m.leads) return null; // painted with its chain
      const c = chains[m.chain];
      return segmentBounds([c.box[0], c.box[1]], [c.box[2], c.box[3]], c.width);
    }
    // As far as its pieces reach, and a quarter em for a glyph's overhang;
    // no glyph reaches more than 1.5 em below its top. Measured once: a mark
    // does not change.
    if (!m.box) {
      const size = px(m.points);
      measurer = measurer || document.createElement('canvas').getContext('2d');
      const end = textRuns(measurer, m).end;
      m.box = { l: m.x - 2, t: m.y - 2, r: end + size / 4 + 2, b: m.y + size * 1.5 + 2 };
    }
    return m.box;
  }

  function paintMark(ctx, m, within) {
    if (m.kind === 'line') {
      if (m.chain !== undefined) {
        if (m.leads) paintChain(ctx, chains[m.chain], within);
      } else {
        strokeLine(ctx, m.x1, m.y1, m.x2, m.y2, m.width, m.colour, { round: true });
      }
      return;
    }
    ctx.save();
    windowPx(ctx);
    ctx.fillStyle = L.panel.foreground;
    for (const r of textRuns(ctx, m)) {
      ctx.save();
      ctx.translate(r.x, r.y);
      ctx.scale(r.scale, 1);
      ctx.fillText(r.text, 0, 0);
      ctx.restore();
    }
    ctx.restore();
  }

  // Where a printed text's pieces go, in panel px, each with its horizontal
  // scale; `ctx` measures and is left with the text's font.
  // Digits in half-em cells and blanks of 0.315 em keep the minutes under
  // their grid lines and the metres clear of the axis in any Gothic face.
  // Digits wider than their cell are condensed, all alike, so neighbours
  // keep a gap, each centred by its ink; other text that would run past
  // the panel's right edge is condensed to end short of it.
  const digitInk = new Map(); // font -> each digit's ink and the widest, measured once

  function textRuns(ctx, m) {
    const size = px(m.points);
    ctx.font = fontOf(m.points, false);
    ctx.textBaseline = 'alphabetic';
    ctx.textAlign = 'left';
    const cell = size * DIGIT_EM;
    const gap = Math.max(2, size * 0.08);
    if (!digitInk.has(ctx.font)) {
      const ink = {};
      let widest = 0;
      for (let d = 0; d <= 9; d++) {
        const t = ctx.measureText(String(d));
        ink[d] = [t.actualBoundingBoxLeft, t.actualBoundingBoxRight];
        widest = Math.max(widest, t.actualBoundingBoxLeft + t.actualBoundingBoxRight);
      }
      digitInk.set(ctx.font, { ink, widest });
    }
    const { ink, widest } = digitInk.get(ctx.font);
    const digitScale = widest > cell - gap ? (cell - gap) / widest : 1;
    const right = L.panel.w - 2 * L.panel.border - gap;
    const y = m.y + size * BASELINE_EM;
    let x = m.x;
    const s = m.text;
    const runs = [];
    for (let i = 0; i < s.length; ) {
      const c = s[i];
      if (c === ' ') {
        x += size * SPACE_EM;
        i++;
      } else if (c >= '0' && c <= '9') {
        const [left, rightInk] = ink[c];
        runs.push({ text: c, x: x + cell / 2 - ((rightInk - left) / 2) * digitScale, y, scale: digitScale });
        x += cell;
        i++;
      } else {
        let j = i;
        while (j < s.length && s[j] !== ' ' && !(s[j] >= '0' && s[j] <= '9')) j++;
        const run = s.slice(i, j);
        const advance = ctx.measureText(run).width;
        const scale = x + advance > right && right > x ? (right - x) / advance : 1;
        runs.push({ text: run, x, y, scale });
        x += advance * scale;
        i = j;
      }
    }
    runs.end = x;
    return runs;
  }

  function repaintPicture() {
    pictureShows = null;
    const ctx = pictureCanvas.getContext('2d');
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = L.panel.background;
    ctx.fillRect(0, 0, pictureCanvas.width, pictureCanvas.height);
    for (const m of marks) paintMark(ctx, m);
  }

  // A slanted line that goes on from where one ended joins it: painted as
  // one path, its smoothed edges are not blended twice at every minute's
  // joint.
  function joinChain(m) {
    if (m.kind !== 'line' || m.x1 === m.x2 || m.y1 === m.y2) return false;
    for (let i = chains.length - 1; i >= 0; i--) {
      const c = chains[i], end = c.points[c.points.length - 1];
      if (end[0] === m.x1 && end[1] === m.y1 && c.colour === m.colour && c.width === m.width) {
        c.points.push([m.x2, m.y2]);
        c.box = [Math.min(c.box[0], m.x2), Math.min(c.box[1], m.y2), Math.max(c.box[2], m.x2), Math.max(c.box[3], m.y2)];
        m.chain = i;
        return true;
      }
    }
    const box = [Math.min(m.x1, m.x2), Math.min(m.y1, m.y2), Math.max(m.x1, m.x2), Math.max(m.y1, m.y2)];
    chains.push({ points: [[m.x1, m.y1], [m.x2, m.y2]], colour: m.colour, width: m.width, box });
    m.chain = chains.length - 1;
    m.leads = true;
    return false;
  }

  function addMark(m) {
    const grows = joinChain(m);
    marks.push(m);
    if (pictureShows) return; // the picture is painted at the flush
    if (!grows) paintMark(pictureCanvas.getContext('2d'), m);
    // Where the line grew, the picture is painted again in its order.
    else repaintArea(ownBounds(m));
  }

  // What a mark itself covers, in panel px: a piece of a slanted line only
  // its own segment.
  const ownBounds = (m) => (m.kind === 'line' ? segmentBounds([m.x1, m.y1], [m.x2, m.y2], m.width) : markBounds(m));

  const keyOf = (m) =>
    m.kind === 'line' ? `l${m.x1},${m.y1},${m.x2},${m.y2},${m.width},${m.colour}` : `t${m.x},${m.y},${m.points},${m.text}`;

  // The marks of `was` that `now` lacks and those it adds, when the marks
  // both have keep their order (null when they do not).
  function changed(was, now) {
    const at = new Map(); // key -> the places in `was` not yet matched
    was.forEach((m, i) => {
      const k = keyOf(m);
      if (!at.has(k)) at.set(k, []);
      at.get(k).push(i);
    });
    const kept = new Set(), added = [];
    let last = -1;
    for (const m of now) {
      const places = at.get(keyOf(m));
      if (!places || !places.length) {
        added.push(m);
        continue;
      }
      const i = places.shift();
      if (i < last) return null;
      last = i;
      kept.add(i);
    }
    return { removed: was.filter((_, i) => !kept.has(i)), added };
  }

  // After a clear the core sends every mark again. A step back sends the
  // marks shown but the last few (and the answers for the lines left): only
  // where marks differ is the picture painted again. Anything else (a change
  // of view) is painted as the marks
  // were first, one by one: a smoothed line painted whole at once comes out
  // a few levels apart from one grown minute by minute, and switching a
  // view on and off again must leave the picture exactly as it was.
  function repaintChanges() {
    const was = pictureShows, back = steppingBack;
    pictureShows = null;
    steppingBack = false;
    const diff = changed(was, marks);
    if (diff && !diff.removed.length && !diff.added.length) return;
    if (back && diff) {
      const areas = mergeRects([...diff.removed, ...diff.added].map((m) => rectOf(ownBounds(m))));
      const covered = areas.reduce((sum, a) => sum + (a[2] - a[0]) * (a[3] - a[1]), 0);
      const ratio = IchiDraw.ratio();
      if (covered * ratio * ratio < (pictureCanvas.width * pictureCanvas.height) / 4) {
        for (const a of areas) repaintArea({ l: a[0], t: a[1], r: a[2], b: a[3] });
        return;
      }
    }
    const all = marks;
    marks = [];
    chains = [];
    repaintPicture();
    for (const m of all) {
      delete m.chain;
      delete m.leads;
      addMark(m);
    }
  }

  // The picture painted again inside `seg` (panel px, widened to whole
  // device pixels), every mark that reaches it in its order.
  function repaintArea(seg) {
    const dev = onDevice(rectOf(seg));
    const ratio = IchiDraw.ratio();
    const area = { l: dev[0] / ratio, t: dev[1] / ratio, r: dev[2] / ratio, b: dev[3] / ratio };
    const drawn = marks.filter((k) => {
      const b = markBounds(k);
      return b && meets(b, area);
    });
    // Slanted lines and dots are smoothed: the runs of the one and the
    // other whole (a mark of a slanted line that reaches the part is the
    // leader of its chain).
    const whole = [];
    for (const k of drawn) {
      if (k.kind !== 'line') continue;
      if (k.chain !== undefined) whole.push(onDevice(rectOf(runBounds(chains[k.chain], area))));
      else if (k.x1 === k.x2 && k.y1 === k.y2) whole.push(onDevice(rectOf(ownBounds(k))));
    }
    paintPart(pictureCanvas, dev, whole, (ctx, fill) => {
      ctx.fillStyle = L.panel.background;
      ctx.fillRect(fill[0], fill[1], fill[2] - fill[0], fill[3] - fill[1]);
      for (const k of drawn) paintMark(ctx, k, area);
    });
  }

  // ---- the panel's guide lines ----------------------------------------------

  // On a layer of their own over the picture: drawn whole when the panel
  // is, after that only where one was or now is.
  let guidesShown = new Map(), guidesMoved = new Set(); // guide -> device px it was drawn in

  function guideBounds(i) {
    const g = guides[i], m = L.guides[i].width / 2 + 2;
    return onDevice([Math.min(g.x1, g.x2) - m, Math.min(g.y1, g.y2) - m, Math.max(g.x1, g.x2) + m + 1, Math.max(g.y1, g.y2) + m + 1]);
  }

  function drawGuides(whole) {
    guidesDirty = false;
    const areas = [];
    if (whole) areas.push([0, 0, guideCanvas.width, guideCanvas.height]);
    else {
      for (const i of guidesMoved) {
        if (guidesShown.has(i)) areas.push(guidesShown.get(i));
        areas.push(guideBounds(i));
      }
    }
    guidesMoved.clear();
    const ctx = guideCanvas.getContext('2d');
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    for (const a of mergeRects(areas)) {
      ctx.save();
      ctx.beginPath();
      ctx.rect(a[0], a[1], a[2] - a[0], a[3] - a[1]);
      ctx.clip();
      ctx.clearRect(a[0], a[1], a[2] - a[0], a[3] - a[1]);
      L.guides.forEach((r, i) => {
        if (r.in !== 'gamen') return;
        const b = guideBounds(i);
        guidesShown.set(i, b);
        if (!overlaps(b, a)) return;
        const g = guides[i];
        strokeLine(ctx, g.x1, g.y1, g.x2, g.y2, r.width, r.colour, { within: a });
      });
      ctx.restore();
    }
  }

  return {
    reset(layout, picture, guideLayer) {
      L = layout;
      pictureCanvas = picture;
      guideCanvas = guideLayer;
      guides = L.guides.map((g) => ({ x1: g.x1, x2: g.x2, y1: g.y1, y2: g.y2 }));
      marks = [];
      chains = [];
    },
    clear() {
      if (!pictureShows) pictureShows = marks;
      marks = [];
      chains = [];
    },
    add: addMark,
    steppingBack() {
      steppingBack = true;
    },
    setGuide(i, g) {
      const was = guides[i];
      if (was.x1 === g.x1 && was.x2 === g.x2 && was.y1 === g.y1 && was.y2 === g.y2) return;
      guidesMoved.add(i);
      guidesDirty = true;
      guides[i] = g;
    },
    flush() {
      if (pictureShows) repaintChanges();
      steppingBack = false;
      if (guidesDirty) drawGuides();
    },
    repaint() {
      repaintPicture();
      drawGuides(true);
    },
    // Paints the picture and its guide lines on `ctx` (identity transform)
    // at `r` device px per window px, on `paper` (the panel's own by
    // default); `only`: these marks instead, and no guides.
    paint(ctx, r, paper, only) {
      IchiDraw.atRatio(r, () => {
        ctx.fillStyle = paper || L.panel.background;
        ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
        for (const m of only || marks) paintMark(ctx, m);
        if (only) return;
        L.guides.forEach((g, i) => {
          if (g.in === 'gamen') strokeLine(ctx, guides[i].x1, guides[i].y1, guides[i].x2, guides[i].y2, g.width, g.colour);
        });
      });
    },
    marks: () => marks,
    chains: () => chains,
    guides: () => L.guides.map((g, i) => ({ ...guides[i], width: g.width, colour: g.colour, in: g.in })).filter((g) => g.in === 'gamen'),
    textRuns,
    printed: () => marks.filter((m) => m.kind === 'text').map((m) => m.text),
  };
})();
