// The page's side of the program. It builds the window from the core's
// layout tables, shows what the core's board calls say, and hands the core
// every click, the one timer it asks for, PageDown and Esc. Nothing of the
// program's rules is here: the core decides what each click and each minute
// does.
'use strict';

var Module = (function () {
  const EMBEDDED_FACE = 'IchiGothic';
  const EMBEDDED_REST = 'IchiGothic Regular';
  const BASELINE_EM = 0.88; // where the baseline of a line of text lies below its top, as in the Gothic faces the layout was made with
  const SPACE_EM = 0.315; // a blank on the graph, as wide as in the face the labels were spaced for
  const DIGIT_EM = 0.5;

  let L = null; // the layout tables, from the core
  let families = '';
  let scale = 1; // stage CSS px per window px
  let stageAt = [0, 0]; // the stage's top left corner in CSS px
  let ratio = 1; // device px per window px: scale × devicePixelRatio

  // The window's live state, as the board sets it.
  const el = {};
  let buttons = [], checks = [], texts = [], guides = [], markerTops = [];
  let sceneCanvas, pictureCanvas, guideCanvas;
  let marks = []; // the graph panel's picture since it was last cleared
  let pictureShows = null; // after a clear, until the flush: the marks the picture still shows
  let steppingBack = false; // the clear is a step back's
  let chains = []; // its slanted lines, each grown minute by minute as one path
  let pen = { width: 2, x: 0, y: 0, points: 9 };
  let sceneDirty = false, guidesDirty = false;

  // The one timer the program asks for: a timeout, or first the frame that
  // shows what was drawn ({ frame, id }).
  let timer = null;
  let owed = false; // drawn since the last frame
  let tickOffset = 0; // tests move the tick count near its 32-bit wrap
  let frozenTick = null; // or hold it still, to read a pause's exact length
  let holdAt = null, held = false; // tests hold a run at a minute to look at it
  let callTick = 0, lastWait = null; // the last deadline, when it was asked for and armed, for tests
  const wakeTimes = [];
  let clocks = []; // the clock's texts in the order they were shown, for tests
  let measuring = false;

  function tickCount() {
    if (frozenTick !== null) return frozenTick >>> 0;
    return (Math.floor(performance.now()) + tickOffset) >>> 0;
  }

  const hex = (c) => '#' + (c >>> 0).toString(16).padStart(6, '0').toUpperCase();
  const px = (points) => Math.round((points * 4) / 3);
  const fontOf = (points, bold) => (bold ? 'bold ' : '') + px(points) + 'px ' + families;

  // Transforms for drawing in device px or window px. A scratch canvas
  // (paintPart) stands for part of another and says where: ox, oy.
  const devicePx = (ctx) => ctx.setTransform(1, 0, 0, 1, -(ctx.ox || 0), -(ctx.oy || 0));
  const windowPx = (ctx) => ctx.setTransform(ratio, 0, 0, ratio, -(ctx.ox || 0), -(ctx.oy || 0));
  // A window px [l, t, r, b] widened to whole device px.
  const onDevice = (a) => [Math.floor(a[0] * ratio), Math.floor(a[1] * ratio), Math.ceil(a[2] * ratio), Math.ceil(a[3] * ratio)];
  const rectOf = (b) => [b.l, b.t, b.r, b.b];

  // ---- crisp strokes ---------------------------------------------------------

  // Where a horizontal or vertical round-ended line of `w` window px, as
  // the panel's picture draws them, covers whole pixels: it runs through the
  // pixels (x1, y1) .. (x2, y2) and on by half the width, and across it
  // covers `w` rows (or columns) centred on them (for even widths one more
  // below/right).
  function lineRect(x1, y1, x2, y2, w) {
    const before = Math.floor((w - 1) / 2);
    const after = w - 1 - before;
    const snap = (v) => Math.floor(v + 0.5);
    if (y1 === y2) {
      const a = snap(Math.min(x1, x2)), b = snap(Math.max(x1, x2));
      return [a - before, snap(y1) - before, b - a + 1 + before + after, w];
    }
    const a = snap(Math.min(y1, y2)), b = snap(Math.max(y1, y2));
    return [snap(x1) - before, a - before, w, b - a + 1 + before + after];
  }

  // The device pixels of a line control (the road ends, the lane dividers,
  // the guide lines), by the core's rule, which the desktop fills too.
  // Kept, since the same lines are filled again each time a marker or a
  // guide passes over them.
  const covers = new Map();
  function lineCover(x1, y1, x2, y2, w, dashed, r = ratio) {
    const key = `${x1},${y1},${x2},${y2},${w},${dashed ? 1 : 0},${r}`;
    let out = covers.get(key);
    if (out) return out;
    const n = M._ichi_line_cover(x1, y1, x2, y2, w, dashed ? 1 : 0, r);
    out = [];
    for (let i = 0; i < n; i++) out.push([0, 1, 2, 3].map((k) => M._ichi_cover_part(i, k)));
    if (covers.size >= 512) covers.clear(); // guide lines stand somewhere new each minute
    covers.set(key, out);
    return out;
  }

  // A rectangle in window px, filled on whole device pixels.
  function fillSnapped(ctx, x, y, w, h) {
    const l = Math.round(x * ratio), t = Math.round(y * ratio);
    const r = Math.round((x + w) * ratio), b = Math.round((y + h) * ratio);
    ctx.fillRect(l, t, Math.max(r - l, 1), Math.max(b - t, 1));
  }

  // A line in window px on a canvas whose transform is the identity.
  // `opts.within`: the device px [left, top, right, bottom] being painted,
  // outside which a dashed line's dashes are not filled at all.
  function strokeLine(ctx, x1, y1, x2, y2, w, colour, opts) {
    const round = !!(opts && opts.round);
    ctx.fillStyle = colour;
    ctx.strokeStyle = colour;
    if (!round && (x1 === x2 || y1 === y2)) {
      const within = opts && opts.within;
      for (const [l, t, rw, rh] of lineCover(x1, y1, x2, y2, w, opts && opts.dashed)) {
        if (within && (l >= within[2] || t >= within[3] || l + rw <= within[0] || t + rh <= within[1])) continue;
        ctx.fillRect(l, t, rw, rh);
      }
      return;
    }
    if (x1 === x2 && y1 === y2) {
      // A zero-length line still leaves its dot, as the first point of a run.
      const [l, t] = lineRect(x1, y1, x2, y2, w);
      ctx.beginPath();
      ctx.arc((l + w / 2) * ratio, (t + w / 2) * ratio, (w / 2) * ratio, 0, 2 * Math.PI);
      ctx.fill();
      return;
    }
    if (x1 === x2 || y1 === y2) {
      const [l, t, rw, rh] = lineRect(x1, y1, x2, y2, w);
      fillSnapped(ctx, l, t, rw, rh);
      return;
    }
    // Slanted: smoothed, through the pixel centres.
    ctx.save();
    windowPx(ctx);
    ctx.lineWidth = w;
    ctx.lineCap = round ? 'round' : 'butt';
    ctx.beginPath();
    ctx.moveTo(x1 + 0.5, y1 + 0.5);
    ctx.lineTo(x2 + 0.5, y2 + 0.5);
    ctx.stroke();
    ctx.restore();
  }

  // ---- the scene: every item drawn on the window itself ----------------------

  // A canvas for the window area (x, y, w, h), on whole device pixels: its
  // backing store shown one to one, at a whole device pixel. It lies below
  // the scaled stage rather than in it, where a fractional scale would
  // resample it; the layer that holds the canvases counts in device pixels
  // (see fit), as CSS px at a ratio like 1.5 cannot.
  function sizeCanvas(c, x, y, w, h) {
    c.width = Math.max(1, Math.round(w * ratio));
    c.height = Math.max(1, Math.round(h * ratio));
    c.style.width = c.width + 'px';
    c.style.height = c.height + 'px';
    placeCanvas(c, x, y);
  }

  function placeCanvas(c, x, y) {
    const dpr = window.devicePixelRatio || 1;
    c.style.left = Math.round((stageAt[0] + x * scale) * dpr) + 'px';
    c.style.top = Math.round((stageAt[1] + y * scale) * dpr) + 'px';
  }

  function drawLabel(ctx, r) {
    ctx.save();
    if (r.background !== null) {
      ctx.fillStyle = r.background;
      fillSnapped(ctx, r.x, r.y, r.w, r.h);
    }
    windowPx(ctx);
    if (!r.autoSize) {
      ctx.beginPath();
      ctx.rect(r.x, r.y, r.w, r.h);
      ctx.clip();
    }
    ctx.font = fontOf(r.points, r.bold);
    ctx.fillStyle = r.colour;
    ctx.textBaseline = 'alphabetic';
    const ascent = px(r.points) * BASELINE_EM;
    // A label's box was sized to its text in the face the layout was made
    // for; a wider face is narrowed to the same box rather than run into the
    // check box beside it.
    if (r.centred) {
      ctx.textAlign = 'center';
      ctx.fillText(r.text, r.x + r.w / 2, r.y + ascent, r.w);
    } else {
      ctx.textAlign = 'left';
      ctx.fillText(r.text, r.x, r.y + ascent, r.w);
    }
    ctx.restore();
  }

  function drawShape(ctx, r, top) {
    const y = top === undefined ? r.y : top;
    if (r.shape === 'rectangle') {
      // Whole pixels; the border lies inside the box.
      const ty = Math.floor(y + 0.5);
      if (r.fill !== null) {
        ctx.fillStyle = r.fill;
        fillSnapped(ctx, r.x, ty, r.w, r.h);
      }
      if (r.border !== null && r.borderWidth > 0) {
        ctx.fillStyle = r.border;
        fillSnapped(ctx, r.x, ty, r.w, 1);
        fillSnapped(ctx, r.x, ty + r.h - 1, r.w, 1);
        fillSnapped(ctx, r.x, ty, 1, r.h);
        fillSnapped(ctx, r.x + r.w - 1, ty, 1, r.h);
      }
      return;
    }
    const bw = r.border !== null ? r.borderWidth : 0;
    ctx.save();
    windowPx(ctx);
    ctx.beginPath();
    ctx.ellipse(r.x + r.w / 2, y + r.h / 2, Math.max(r.w / 2 - bw / 2, 0), Math.max(r.h / 2 - bw / 2, 0), 0, 0, 2 * Math.PI);
    if (r.fill !== null) {
      ctx.fillStyle = r.fill;
      ctx.fill();
    }
    if (bw > 0) {
      ctx.lineWidth = bw;
      ctx.strokeStyle = r.border;
      ctx.stroke();
    }
    ctx.restore();
  }

  let sceneItems = []; // bottom first: [kind, row, index]

  function buildSceneList() {
    const byName = new Map();
    L.labels.forEach((r) => byName.set(r.name, ['label', r]));
    L.shapes.forEach((r) => byName.set(r.name, ['shape', r]));
    L.lines.forEach((r) => byName.set(r.name, ['line', r]));
    L.markers.forEach((r, i) => byName.set(r.name, ['marker', r, i]));
    L.guides.forEach((r, i) => {
      if (r.in === 'window') byName.set(r.name, ['guide', r, i]);
    });
    sceneItems = L.stacking.map((n) => byName.get(n)).filter(Boolean).reverse();
  }

  // What an item can touch when drawn, in window px: [left, top, right, bottom].
  function itemBounds(kind, r, i) {
    if (kind === 'label') {
      const h = Math.max(r.h, px(r.points) * 1.25);
      return [r.x - 1, r.y - 1, r.x + r.w + 1, r.y + h + 1];
    }
    if (kind === 'shape') return [r.x - 1, r.y - 1, r.x + r.w + 1, r.y + r.h + 1];
    if (kind === 'marker') return [r.x - 1, markerTops[i] - 1, r.x + r.w + 1, markerTops[i] + r.h + 2];
    const g = kind === 'guide' ? guides[i] : r;
    const m = r.width / 2 + 2;
    return [Math.min(g.x1, g.x2) - m, Math.min(g.y1, g.y2) - m, Math.max(g.x1, g.x2) + m + 1, Math.max(g.y1, g.y2) + m + 1];
  }
  const overlaps = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

  // The scene is drawn whole when the stage is (re)built, and after that only
  // where a marker or a guide line was or now is, in stacking order.
  let sceneDamage = [], sceneMoved = new Set();
  let movableBounds = new Map(); // item -> where it was last drawn

  // Whether an item is drawn smoothed (an ellipse, a slanted line): see paintPart.
  const smoothed = (kind, r) =>
    kind === 'marker' || (kind === 'shape' && r.shape !== 'rectangle') || (kind === 'line' && r.x1 !== r.x2 && r.y1 !== r.y2);

  function drawScene(rects) {
    sceneDirty = false;
    for (const item of sceneItems) if (item[0] === 'marker' || item[0] === 'guide') movableBounds.set(item, itemBounds(...item));
    for (const area of rects || [[0, 0, L.width, L.height]]) {
      // Whole device pixels, so that the edges of the area blend with nothing.
      const dev = onDevice(area);
      const [l, t, r, b] = dev;
      if (r <= l || b <= t) continue;
      const part = [l / ratio, t / ratio, r / ratio, b / ratio]; // in window px
      const drawn = sceneItems.filter((item) => overlaps(itemBounds(...item), part));
      const whole = rects ? drawn.filter(([kind, row]) => smoothed(kind, row)).map((item) => onDevice(itemBounds(...item))) : [];
      paintPart(sceneCanvas, dev, whole, (ctx, fill) => {
        ctx.fillStyle = L.background;
        ctx.fillRect(fill[0], fill[1], fill[2] - fill[0], fill[3] - fill[1]);
        for (const [kind, row, i] of drawn) {
          if (kind === 'label') drawLabel(ctx, row);
          else if (kind === 'shape') drawShape(ctx, row);
          else if (kind === 'marker') drawShape(ctx, row, markerTops[i]);
          else if (kind === 'line') strokeLine(ctx, row.x1, row.y1, row.x2, row.y2, row.width, row.colour, { dashed: row.dashed, within: fill });
          else if (kind === 'guide') {
            const g = guides[i];
            strokeLine(ctx, g.x1, g.y1, g.x2, g.y2, row.width, row.colour, { within: fill });
          }
        }
      });
    }
  }

  // ---- painting a part of a canvas again -------------------------------------

  // A clip that cuts through a smoothed path (an ellipse, a graph line)
  // smooths its edge otherwise than the path drawn whole, by up to a
  // quarter of the levels, in every engine here. A part that such paths
  // reach is therefore painted on a scratch canvas that holds each of them
  // whole, and copied back pixel for pixel: a canvas painted part by part
  // looks exactly as if it had been painted whole. Texts and filled
  // rectangles come out the same under any clip.
  let scratch = null;
  const SCRATCH = 256;
  function newScratch(w, h) {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c.getContext('2d', { willReadFrequently: true });
  }

  // `part`: device px [l, t, r, b] of `canvas`; `whole`: the device px of
  // each smoothed path drawn there; `paint(ctx, part)` draws with devicePx
  // set. Only the part is copied back: what the scratch holds around it
  // does not matter, and is not filled.
  function paintPart(canvas, part, whole, paint) {
    const ctx = canvas.getContext('2d');
    const [l, t, r, b] = part;
    if (!whole.length) {
      ctx.save();
      devicePx(ctx);
      ctx.beginPath();
      ctx.rect(l, t, r - l, b - t);
      ctx.clip();
      paint(ctx, part);
      ctx.restore();
      return;
    }
    // Within the canvas: where a path runs off it, it is cut there too.
    const e = [...part];
    for (const w of whole) {
      e[0] = Math.max(0, Math.min(e[0], w[0]));
      e[1] = Math.max(0, Math.min(e[1], w[1]));
      e[2] = Math.min(canvas.width, Math.max(e[2], w[2]));
      e[3] = Math.min(canvas.height, Math.max(e[3], w[3]));
    }
    const w = e[2] - e[0], h = e[3] - e[1];
    // One small scratch canvas serves a minute's parts; a larger part gets
    // one of its own, since an engine may copy the whole scratch canvas
    // each time it is drawn on after being copied from.
    const fits = w <= SCRATCH && h <= SCRATCH;
    if (fits && !scratch) scratch = newScratch(SCRATCH, SCRATCH);
    const s = fits ? scratch : newScratch(w, h);
    s.save();
    s.ox = e[0];
    s.oy = e[1];
    devicePx(s);
    s.beginPath();
    s.rect(e[0], e[1], w, h);
    s.clip();
    paint(s, part);
    s.restore();
    s.ox = s.oy = 0;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(s.canvas, l - e[0], t - e[1], r - l, b - t, l, t, r - l, b - t);
    ctx.restore();
  }

  // A movable item is about to change: where it was needs drawing again, and
  // where it will be.
  function damage(kind, index) {
    for (const item of sceneItems) {
      if (item[0] !== kind || item[2] !== index) continue;
      const was = movableBounds.get(item);
      if (was) sceneDamage.push(was);
      sceneMoved.add(item);
      sceneDirty = true;
    }
  }

  function repairScene() {
    const rects = sceneDamage;
    for (const item of sceneMoved) rects.push(itemBounds(item[0], item[1], item[2]));
    sceneDamage = [];
    sceneMoved = new Set();
    drawScene(mergeRects(rects));
  }

  // Fewer, larger areas: any two that overlap become their union.
  function mergeRects(rects) {
    const out = [];
    for (let r of rects) {
      for (let i = 0; i < out.length; ) {
        if (overlaps(out[i], r)) {
          r = [Math.min(r[0], out[i][0]), Math.min(r[1], out[i][1]), Math.max(r[2], out[i][2]), Math.max(r[3], out[i][3])];
          out.splice(i, 1);
          i = 0;
        } else i++;
      }
      out.push(r);
    }
    return out;
  }

  // ---- the graph panel: its picture, then its guide lines ------------------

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

  // The panel's guide lines, on a layer of their own over the picture:
  // drawn whole when the panel is, after that only where one was or now is.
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

  // ---- the board: what the core calls ---------------------------------------

  const board = {
    tickCount,
    setMarkerTop(o, top) {
      if (markerTops[o] === top) return;
      damage('marker', o);
      markerTops[o] = top;
    },
    markerLeft(o) {
      return L.markers[o].x;
    },
    setGuide(g, x1, x2, y1, y2) {
      const was = guides[g];
      if (was.x1 === x1 && was.x2 === x2 && was.y1 === y1 && was.y2 === y2) return;
      if (L.guides[g].in === 'window') damage('guide', g);
      else {
        guidesMoved.add(g);
        guidesDirty = true;
      }
      guides[g] = { x1, x2, y1, y2 };
    },
    setText(t, text) {
      texts[t].value = text;
      fitText(texts[t]);
    },
    moveText(t, left, top) {
      texts[t].style.left = left + 'px';
      texts[t].style.top = top + 'px';
    },
    isChecked(c) {
      return checks[c].checked;
    },
    speedText() {
      return el.speed.value;
    },
    setNextEnabled(on) {
      // Not `disabled`: a disabled button loses the focus, and a keyboard
      // user's next Enter would press nothing.
      if (on) el.next.removeAttribute('aria-disabled');
      else el.next.setAttribute('aria-disabled', 'true');
    },
    clearPanel() {
      if (!pictureShows) pictureShows = marks;
      marks = [];
      chains = [];
    },
    setPanelLineWidth(w) {
      pen.width = w;
    },
    drawPanelLine(x1, y1, x2, y2, colour) {
      addMark({ kind: 'line', x1, y1, x2, y2, width: pen.width, colour: colour < 0 ? L.panel.foreground : hex(colour) });
    },
    setPanelTextPos(x, y) {
      pen.x = x;
      pen.y = y;
    },
    setPanelFontSize(points) {
      pen.points = points;
    },
    printPanel(text) {
      addMark({ kind: 'text', x: pen.x, y: pen.y, points: pen.points, text });
    },
  };

  // ---- driving the core --------------------------------------------------------

  let M = null; // the module, once it runs

  function flush() {
    if (pictureShows) repaintChanges();
    steppingBack = false;
    if (sceneDirty) repairScene();
    if (guidesDirty) drawGuides();
    el.paused.hidden = M._ichi_paused() !== 1;
    if (clocks.length < 1000 && texts[0].value !== clocks[clocks.length - 1]) clocks.push(texts[0].value);
  }

  // After every call into the program: show what it drew, then arm the one
  // timer its wait asks for (or none).
  function call(f) {
    if (!M || M._ichi_ended()) return;
    const t0 = measuring ? performance.now() : 0;
    callTick = tickCount();
    f();
    flush();
    owed = true;
    if (measuring) wakeTimes.push(performance.now() - t0);
    if (M._ichi_ended()) {
      ended();
      return;
    }
    arm();
  }

  function disarm() {
    if (timer === null) return;
    if (timer.frame) cancelAnimationFrame(timer.id);
    else clearTimeout(timer.id);
    timer = null;
  }

  function arm() {
    disarm();
    held = false;
    if (M._ichi_wait_kind() !== 1) return; // idle, or waiting for 次: clicks only
    const at = M._ichi_wait_at() >>> 0;
    lastWait = { at, calledAt: callTick, armedAt: tickCount() };
    if (holdAt !== null && M._ichi_minute() === holdAt) {
      held = true;
      return;
    }
    const wake = () => {
      timer = null;
      call(() => M._ichi_wake());
    };
    const atDeadline = () => {
      // Unsigned 32-bit difference, read as signed: right across the wrap.
      const delay = Math.max(0, (at - tickCount()) | 0);
      timer = { frame: false, id: setTimeout(wake, delay) };
    };
    // A pass of events is also the browser's chance to paint: the wait ends
    // no sooner than the next frame, which shows what the minute drew (the
    // frame's paint follows its callbacks, before any timeout). A hidden tab
    // paints nothing and has no frames.
    if (owed && !document.hidden) {
      timer = {
        frame: true,
        id: requestAnimationFrame(() => {
          owed = false;
          atDeadline();
        }),
      };
    } else atDeadline();
  }

  function ended() {
    disarm();
    closeHelp();
    // The notice holds the focus; the window behind it takes no input.
    document.getElementById('main').inert = true;
    el.endNotice.hidden = false;
    el.restart.focus();
  }

  // A notice over the window keeps the focus: Tab goes round its controls.
  function holdFocus(e) {
    if (e.key !== 'Tab') return;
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

  // ---- the help ------------------------------------------------------------

  let helpReturn = null; // where the focus goes back to when it closes

  function openHelp() {
    const help = document.getElementById('help');
    if (!M || !help.hidden || M._ichi_ended()) return;
    const text = document.getElementById('help-text');
    // The core's own text, the same the desktop's help window shows.
    // The lesson's answers only once the teacher has switched them on.
    const showAnswers = (M._ichi_view() & VIEW_BITS.answers) !== 0;
    text.innerHTML = M.UTF8ToString(M._ichi_help(showAnswers ? 1 : 0));
    const title = text.querySelector('h2');
    if (title) title.id = 'help-title';
    helpReturn = document.activeElement;
    document.getElementById('main').inert = true;
    help.hidden = false;
    // Read from its top: the focus on the notice itself, Tab to 閉じる.
    const notice = help.querySelector('.notice');
    notice.scrollTop = 0;
    notice.focus();
  }

  function closeHelp() {
    const help = document.getElementById('help');
    if (help.hidden) return;
    help.hidden = true;
    document.getElementById('main').inert = false;
    const back = helpReturn && helpReturn.isConnected ? helpReturn : document.getElementById('help-button');
    helpReturn = null;
    back.focus();
  }

  // ---- building the stage --------------------------------------------------

  function place(node, r) {
    node.style.left = r.x + 'px';
    node.style.top = r.y + 'px';
    node.style.width = r.w + 'px';
    node.style.height = r.h + 'px';
  }

  // A caption breaks after its "・" when it does not fit on one line. It is
  // measured at a hundred times its size: an engine that rounds each glyph's
  // advance to a whole pixel (WebKit) then measures what the others do, and
  // a caption that fits in one engine fits in all.
  function wrapCaption(text, points, bold, width) {
    const ctx = sceneCanvas.getContext('2d');
    ctx.save();
    ctx.font = (bold ? 'bold ' : '') + px(points) * 100 + 'px ' + families;
    const fits = ctx.measureText(text).width / 100 <= width;
    ctx.restore();
    const dot = text.indexOf('・');
    if (fits || dot <= 0 || dot + 1 >= text.length) return text;
    return text.slice(0, dot + 1) + '\n' + text.slice(dot + 1);
  }

  // The face a check box shows, as the desktop draws it: a white 14-px box
  // a pixel below the control's top, with a black tick while it is ticked
  // (the style shows the tick by the box's own state). The box itself lies
  // under it, unseen, for the mouse, the keyboard and screen readers.
  const SVG = 'http://www.w3.org/2000/svg';
  function checkFace(c) {
    const face = document.createElement('span');
    face.className = 'checkface';
    face.setAttribute('aria-hidden', 'true');
    place(face, { x: c.x, y: c.y + 1, w: 14, h: 14 });
    const svg = document.createElementNS(SVG, 'svg');
    svg.setAttribute('width', '14');
    svg.setAttribute('height', '14');
    svg.setAttribute('viewBox', '0 0 14 14');
    const tick = document.createElementNS(SVG, 'path');
    tick.setAttribute('d', 'M3.4 6.6 L6 10.8 L10.3 3.2');
    tick.setAttribute('fill', 'none');
    tick.setAttribute('stroke', '#000');
    tick.setAttribute('stroke-width', '2');
    svg.appendChild(tick);
    face.appendChild(svg);
    return face;
  }
  let hitTargets = []; // [node whose touch area grows, its window rect, how it grows]

  // A text box keeps its whole text in view inside its border: a text wider
  // than the box in the face at hand is set smaller (to half size at most),
  // and at its own size again once it fits.
  let measurer = null;
  function fitting(n, points) {
    const cs = getComputedStyle(n);
    // The caret needs a pixel beside the text.
    const room = n.offsetWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight) - 1;
    n.fit = { font: fontOf(points, false), size: px(points), room, text: null, shown: null };
    fitText(n);
  }
  // Advances measured once per face and character: a box's text changes
  // every minute, and measuring whole texts would cost each minute a
  // fraction of a millisecond.
  const advances = new Map();
  function advance(font, ch) {
    let widths = advances.get(font);
    if (!widths) advances.set(font, (widths = new Map()));
    let w = widths.get(ch);
    if (w === undefined) {
      measurer = measurer || document.createElement('canvas').getContext('2d');
      measurer.font = font;
      widths.set(ch, (w = measurer.measureText(ch).width));
    }
    return w;
  }
  function fitText(n) {
    const f = n.fit;
    if (!f || f.text === n.value) return;
    f.text = n.value;
    let natural = 0;
    for (const ch of n.value) natural += advance(f.font, ch);
    const size = (natural > f.room ? Math.max(0.5, f.room / natural) * f.size : f.size) + 'px';
    if (size !== f.shown) n.style.fontSize = f.shown = size;
  }

  function build() {
    const main = document.getElementById('main');
    const stage = document.getElementById('stage');
    const helpButton = document.getElementById('help-button');
    stage.textContent = '';
    stage.style.width = L.width + 'px';
    stage.style.height = L.height + 'px';
    main.inert = false;
    const named = new Map(); // control name -> what goes into the stage for it
    hitTargets = [];

    // The canvases lie below the stage, on whole device pixels; the stage
    // itself is see-through, its controls above them.
    const layer = document.getElementById('canvases') || document.createElement('div');
    layer.id = 'canvases';
    layer.textContent = '';
    layer.setAttribute('aria-hidden', 'true');
    main.insertBefore(layer, stage);
    sceneCanvas = document.createElement('canvas');
    sceneCanvas.className = 'scene';
    pictureCanvas = document.createElement('canvas');
    guideCanvas = document.createElement('canvas');
    layer.append(sceneCanvas, pictureCanvas, guideCanvas);
    // Drawn in memory, not on the graphics card: WebKit makes a layer of
    // its own of a card-drawn canvas, then of the scaled stage above it, and
    // draws that layer at scale 1 and stretches it, which blurs every edge.
    for (const c of layer.children) c.getContext('2d', { willReadFrequently: true });

    // Frames only show: the controls over them lie in the stage in the
    // window's tab order, the frames below them all.
    const origin = { window: [0, 0] };
    for (const f of L.frames) {
      const d = document.createElement('div');
      d.className = 'frame';
      place(d, f);
      d.style.background = f.background;
      // The etched edge, piece by piece where the core puts it.
      for (const e of f.edge) {
        const piece = document.createElement('div');
        piece.className = 'edge';
        place(piece, e);
        piece.style.background = e.tone === 'shadow' ? '#808080' : '#FFFFFF';
        d.appendChild(piece);
      }
      const cap = document.createElement('span');
      cap.className = 'caption';
      cap.textContent = f.caption;
      cap.style.color = f.captionColour;
      cap.style.background = f.background;
      cap.style.font = fontOf(f.points, f.bold);
      d.append(cap);
      stage.appendChild(d);
      origin[f.name] = [f.x, f.y];
    }
    const at = (r, inside) => ({ x: r.x + origin[inside][0], y: r.y + origin[inside][1], w: r.w, h: r.h });

    buttons = [];
    for (const b of L.buttons) {
      const n = document.createElement('button');
      n.type = 'button';
      n.className = (b.background === 'system' ? 'control standard' : 'control coloured') + ' hit';
      const r = at(b, b.in);
      place(n, r);
      if (b.background !== 'system') n.style.setProperty('--face', b.background);
      n.style.font = fontOf(b.points, b.bold);
      n.textContent = wrapCaption(b.caption, b.points, b.bold, b.w - 6);
      n.setAttribute('aria-label', b.accessibleName);
      n.dataset.name = b.name;
      n.dataset.index = String(b.index);
      const isNext = b.role === 'nextButton';
      n.addEventListener('click', () => {
        if (isNext && !nextEnabled()) return;
        call(() => M._ichi_click(b.index));
      });
      buttons[b.index] = n;
      named.set(b.name, [n]);
      hitTargets.push([n, r]);
      if (isNext) el.next = n;
    }

    checks = [];
    for (const c of L.checks) {
      const n = document.createElement('input');
      n.type = 'checkbox';
      n.className = 'control check';
      n.id = 'check-' + c.name;
      const r = { x: c.x, y: c.y, w: c.size, h: c.size };
      place(n, r);
      n.setAttribute('aria-label', c.accessibleName);
      n.title = c.tooltip;
      n.dataset.name = c.name;
      // The larger touch area: a label of the box, lying under it.
      const hit = document.createElement('label');
      hit.className = 'hit';
      hit.htmlFor = n.id;
      hit.setAttribute('aria-hidden', 'true');
      place(hit, r);
      checks[c.index] = n;
      named.set(c.name, [hit, n, checkFace(c)]);
      hitTargets.push([hit, r, true]);
    }

    const co = L.combo;
    const combo = document.createElement('div');
    combo.className = 'combo';
    place(combo, co);
    const speed = document.createElement('input');
    speed.type = 'text';
    speed.className = 'control';
    speed.id = 'speed';
    speed.value = co.initial;
    speed.style.font = fontOf(co.points, false);
    speed.setAttribute('aria-label', co.accessibleName);
    speed.title = co.tooltip;
    speed.setAttribute('inputmode', 'decimal');
    speed.autocomplete = 'off';
    speed.spellcheck = false;
    speed.dataset.name = co.name;
    const list = document.createElement('select');
    list.className = 'control';
    list.setAttribute('aria-label', co.accessibleName + 'の一覧');
    list.title = co.tooltip;
    list.tabIndex = -1;
    for (const item of co.items) list.add(new Option(item, item));
    list.selectedIndex = -1;
    list.addEventListener('change', () => {
      if (list.value !== '') speed.value = list.value;
      fitText(speed);
      list.selectedIndex = -1;
      speed.focus();
    });
    // Alt+↓ or F4 opens the list from the keyboard, as in a desktop combo box.
    speed.addEventListener('keydown', (e) => {
      if ((e.altKey && e.key === 'ArrowDown') || e.key === 'F4') {
        e.preventDefault();
        try {
          list.showPicker();
        } catch (_) {
          list.focus();
        }
      }
    });
    const arrow = document.createElement('span');
    arrow.className = 'arrow';
    arrow.setAttribute('aria-hidden', 'true');
    combo.append(speed, arrow, list);
    const speedHit = document.createElement('label');
    speedHit.className = 'hit';
    speedHit.htmlFor = speed.id;
    speedHit.setAttribute('aria-hidden', 'true');
    place(speedHit, co);
    el.speed = speed;
    el.speedList = list;
    named.set(co.name, [speedHit, combo]);
    hitTargets.push([speedHit, { x: co.x, y: co.y, w: co.w, h: co.h }, true]);

    // The graph panel: its sunken edge over the picture's canvases. It takes
    // the focus, as on the desktop, and holds no control: the value boxes
    // that move over it lie beside it, each clipped to its drawing area.
    const p = L.panel;
    const gamen = document.createElement('div');
    gamen.className = 'panel';
    place(gamen, p);
    gamen.tabIndex = 0;
    gamen.setAttribute('role', 'img');
    gamen.setAttribute('aria-label', '道のりと時間のグラフ');
    gamen.dataset.name = p.name;
    const inside = { x: p.x + p.border, y: p.y + p.border, w: p.w - 2 * p.border, h: p.h - 2 * p.border };
    origin.gamen = [inside.x, inside.y];
    named.set(p.name, [gamen]);

    texts = [];
    for (const t of L.texts) {
      const n = document.createElement('input');
      n.type = 'text';
      n.className = 'control box';
      place(n, t);
      n.value = t.text;
      n.style.font = fontOf(t.points, false);
      n.autocomplete = 'off';
      n.spellcheck = false;
      n.dataset.name = t.name;
      n.setAttribute('aria-label', t.role === 'clockBox' ? 'Ａさんが出発してからの時間（分）' : 'グラフの値');
      texts[t.index] = n;
      if (t.in === 'window') {
        named.set(t.name, [n]);
      } else {
        const clip = document.createElement('div');
        clip.className = 'clip';
        place(clip, t.in === 'gamen' ? inside : at({ x: 0, y: 0, w: 0, h: 0 }, t.in));
        clip.appendChild(n);
        named.set(t.name, [clip]);
      }
    }

    // Into the stage in the window's tab order; anything not in it after.
    const placed = new Set();
    for (const name of [...L.focusOrder, ...named.keys()]) {
      if (placed.has(name) || !named.has(name)) continue;
      placed.add(name);
      for (const node of named.get(name)) stage.appendChild(node);
    }
    // Texts fit their boxes once the boxes are laid out.
    fitting(speed, co.points);
    speed.addEventListener('input', () => fitText(speed));
    for (const t of L.texts) fitting(texts[t.index], t.points);
    helpButton.classList.add('hit');
    stage.appendChild(helpButton);
    hitTargets.push([helpButton, { x: 196, y: 9, w: 25, h: 25 }]);

    // 「一時停止中」 beside the clock, only while P holds the runs.
    const clock = L.texts.find((t) => t.role === 'clockBox');
    el.paused = document.createElement('span');
    el.paused.className = 'paused';
    el.paused.textContent = '一時停止中';
    place(el.paused, { x: clock.x + clock.w + 4, y: clock.y, w: L.width - clock.x - clock.w - 6, h: clock.h });
    el.paused.style.font = fontOf(12, true);
    el.paused.style.lineHeight = clock.h + 'px';
    el.paused.style.background = L.background;
    el.paused.hidden = true;
    stage.appendChild(el.paused);

    markerTops = L.markers.map((m) => m.y);
    guides = L.guides.map((g) => ({ x1: g.x1, x2: g.x2, y1: g.y1, y2: g.y2 }));
    marks = [];
    chains = [];
    buildSceneList();
    fit(true);
  }

  const nextEnabled = () => el.next.getAttribute('aria-disabled') !== 'true';

  // The size of the browser window's visible area, in CSS px. Not
  // innerWidth/innerHeight: in a phone's view they grow with what is wider
  // than the screen.
  function viewSize() {
    const d = document.documentElement;
    return [d.clientWidth || window.innerWidth, d.clientHeight || window.innerHeight];
  }

  // Where the scale makes a control smaller than a fingertip (24 CSS px),
  // its touch area grows, to the side where it meets no other control;
  // where there is no room for the whole of it, as far as there is.
  function growTouchAreas() {
    // A pixel more where there is room: an engine that puts the area's
    // edges on device pixels (Firefox) may take up to one off it.
    const want = 24 / scale;
    const taken = hitTargets.map(([, r]) => [r.x, r.y, r.x + r.w, r.y + r.h]);
    hitTargets.forEach(([node, r, isLabel], i) => {
      let area = [r.x, r.y, r.x + r.w, r.y + r.h];
      for (let size = want + 1 / scale; size > Math.min(r.w, r.h); size = size > want ? want : size * 0.9) {
        const w = Math.max(r.w, size), h = Math.max(r.h, size);
        const xs = [r.x - (w - r.w) / 2, r.x, r.x + r.w - w], ys = [r.y - (h - r.h) / 2, r.y, r.y + r.h - h];
        const fits = (c) =>
          c[0] >= 0 && c[1] >= 0 && c[2] <= L.width && c[3] <= L.height && taken.every((t, j) => j === i || !overlaps(c, t));
        const found = xs.flatMap((x) => ys.map((y) => [x, y, x + w, y + h])).find(fits);
        if (found) {
          area = found;
          break;
        }
      }
      taken[i] = area;
      if (isLabel) place(node, { x: area[0], y: area[1], w: area[2] - area[0], h: area[3] - area[1] });
      else {
        node.style.setProperty('--hit-l', area[0] - r.x + 'px');
        node.style.setProperty('--hit-t', area[1] - r.y + 'px');
        node.style.setProperty('--hit-r', r.x + r.w - area[2] + 'px');
        node.style.setProperty('--hit-b', r.y + r.h - area[3] + 'px');
      }
    });
  }

  // The stage fits the visible area whole, its aspect kept; canvases are
  // drawn at the screen's full resolution, on whole device pixels.
  function fit(force) {
    const [vw, vh] = viewSize();
    const s = Math.min(vw / L.width, vh / L.height);
    const dpr = window.devicePixelRatio || 1;
    const stage = document.getElementById('stage');
    stage.style.transform = s === 1 ? '' : 'scale(' + s + ')';
    const left = Math.round(Math.max(0, (vw - L.width * s) / 2) * dpr) / dpr;
    const top = Math.round(Math.max(0, (vh - L.height * s) / 2) * dpr) / dpr;
    stage.style.left = left + 'px';
    stage.style.top = top + 'px';
    const r = s * dpr;
    document.getElementById('canvases').style.transform = dpr === 1 ? '' : 'scale(' + 1 / dpr + ')';
    const moved = left !== stageAt[0] || top !== stageAt[1];
    stageAt = [left, top];
    if (!force && r === ratio && s === scale && !moved) return;
    const redraw = force || r !== ratio;
    scale = s;
    ratio = r;
    const p = L.panel;
    const iw = p.w - 2 * p.border, ih = p.h - 2 * p.border;
    if (redraw) {
      sizeCanvas(sceneCanvas, 0, 0, L.width, L.height);
      sizeCanvas(pictureCanvas, p.x + p.border, p.y + p.border, iw, ih);
      sizeCanvas(guideCanvas, p.x + p.border, p.y + p.border, iw, ih);
      drawScene();
      repaintPicture();
      drawGuides(true);
    } else {
      // Only moved: the same pixels, elsewhere.
      placeCanvas(sceneCanvas, 0, 0);
      placeCanvas(pictureCanvas, p.x + p.border, p.y + p.border);
      placeCanvas(guideCanvas, p.x + p.border, p.y + p.border);
    }
    growTouchAreas();
  }

  // The names of the program's problem on the buttons, the clock and the lanes.
  function applyCaptions() {
    const c = JSON.parse(M.UTF8ToString(M._ichi_captions()));
    for (const b of c.buttons) {
      const row = L.buttons.find((r) => r.index === b.index);
      const n = buttons[b.index];
      n.textContent = wrapCaption(b.caption, row.points, row.bold, row.w - 6);
      n.setAttribute('aria-label', b.accessibleName);
    }
    for (const l of c.labels.concat([{ name: 'Label1', text: c.clock }], c.places)) {
      const row = L.labels.find((r) => r.name === l.name);
      if (!row) continue;
      row.text = l.text;
      // The map's ends: a box that holds the name.
      if (l.w) Object.assign(row, { x: l.x, y: l.y, w: l.w, h: l.h });
    }
    texts[0].setAttribute('aria-label', c.clock + '（分）');
    drawScene();
  }

  // A problem file's bytes (or its text): '' once it is the program's
  // problem, or why it is not, the problem staying as it was.
  function openProblem(data) {
    if (!M || M._ichi_ended()) return 'プログラムは終了しています';
    const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
    const p = M._malloc(bytes.length + 1);
    M.HEAPU8.set(bytes, p);
    let why = '';
    call(() => {
      why = M.UTF8ToString(M._ichi_open_problem(p, bytes.length));
    });
    M._free(p);
    if (!why) {
      applyCaptions();
      el.problemError.hidden = true;
    }
    return why;
  }

  function showProblemError(why) {
    el.problemError.textContent = 'この問題は開けません：' + why + '（元の問題のままです）';
    el.problemError.hidden = false;
  }

  // base64url (no padding) of bytes, and back: null when it is not.
  function toBase64url(bytes) {
    let bin = '';
    for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(bin).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64url(text) {
    const b64 = text.replace(/-/g, '+').replace(/_/g, '/');
    if (/[^A-Za-z0-9+/]/.test(b64) || b64.length % 4 === 1) return null;
    try {
      return Uint8Array.from(atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4)), (ch) => ch.charCodeAt(0));
    } catch (e) {
      return null;
    }
  }

  // ichijikansu.html#problem= and the problem's UTF-8 JSON in base64url,
  // without padding; else the problem a handed-out copy holds.
  function problemFromLink() {
    const hash = location.hash;
    let bytes = null;
    let why = '';
    if (hash.startsWith('#problem=')) {
      bytes = fromBase64url(hash.slice('#problem='.length));
      if (!bytes) why = 'リンクの「#problem=」のあとが base64url ではありません';
    } else {
      const held = document.querySelector('meta[name="ichi-problem"]');
      const text = held ? held.getAttribute('content') || '' : '';
      if (!text) return;
      bytes = fromBase64url(text);
      if (!bytes) why = 'このページに入っている問題が base64url ではありません';
    }
    if (bytes) why = openProblem(bytes);
    if (why) showProblemError(why);
  }

  // The page as it came, before anything was built: what 「この問題で配る」
  // copies with the problem put in.
  let pageSource = '';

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
    return location.href.split('#')[0] + '#problem=' + toBase64url(problemBytes());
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
  function askProblemFile() {
    const input = document.getElementById('problem-file');
    input.value = '';
    input.click();
  }
  async function problemFileChosen() {
    const f = document.getElementById('problem-file').files[0];
    if (!f) return;
    // No more than the limit and one byte is read: a huge file is refused for its size.
    const bytes = new Uint8Array(await f.slice(0, 64 * 1024 + 1).arrayBuffer());
    const why = openProblem(bytes);
    if (why) showProblemError(why);
  }

  function start() {
    build();
    el.endNotice.hidden = true;
    M._ichi_start();
    applyCaptions();
    flush();
    arm();
    problemFromLink();
    document.documentElement.dataset.ready = '1';
    performance.mark('ichi-ready');
  }

  function onKey(e) {
    if (!M) return;
    // The editor, the shelf and the link box keep their keys.
    if (IchiEditor.isOpen() || IchiShelf.isOpen()) return;
    if (!document.getElementById('link-box').hidden) {
      if (e.key === 'Escape') document.getElementById('link-box').hidden = true;
      return;
    }
    if (e.key === 'F1') {
      // The program's help, not the browser's.
      e.preventDefault();
      openHelp();
      return;
    }
    if (!document.getElementById('help').hidden) {
      if (e.key === 'Escape') {
        e.preventDefault();
        closeHelp();
      }
      return;
    }
    if (IchiMenu.key(e)) return;
    if (e.key === 'PageDown') {
      // The presenter remote's "next": once per press, never by key repeat.
      e.preventDefault();
      if (!e.repeat && nextEnabled()) call(() => M._ichi_click(el.next.dataset.index | 0));
    } else if (e.key === 'Escape') {
      call(() => M._ichi_stop());
    }
  }

  async function init() {
    M = Module;
    pageSource = '<!DOCTYPE html>\n' + document.documentElement.outerHTML;
    L = JSON.parse(M.UTF8ToString(M._ichi_layout()));
    document.title = L.caption;
    families = L.fontFamilies
      .slice(0, 2)
      .map((f) => '"' + f + '"')
      .concat(['"' + EMBEDDED_FACE + '"', '"' + EMBEDDED_REST + '"', 'sans-serif'])
      .join(', ');
    document.documentElement.style.setProperty('--families', families);
    // Canvas text needs its face loaded before the first print.
    await loadFaces();
    el.endNotice = document.getElementById('ended');
    el.restart = document.getElementById('restart');
    el.restart.addEventListener('click', start);
    document.getElementById('help-button').addEventListener('click', openHelp);
    document.getElementById('help-close').addEventListener('click', closeHelp);
    for (const id of ['help', 'ended']) document.getElementById(id).addEventListener('keydown', holdFocus);
    document.getElementById('problem-file').addEventListener('change', problemFileChosen);
    document.getElementById('link-close').addEventListener('click', () => {
      document.getElementById('link-box').hidden = true;
    });
    const problemHooks = {
      module: () => M,
      colours: () => [1, 0, 2].map((i) => L.markers[i].fill),
      apply: (fileText) => openProblem(fileText),
    };
    IchiEditor.install(problemHooks);
    IchiShelf.install(problemHooks);
    IchiWorksheet.install(problemHooks);
    el.problemError = document.getElementById('problem-error');
    el.problemError.addEventListener('click', () => {
      el.problemError.hidden = true;
    });
    start();
    IchiExport.install(panelView);
    IchiMenu.install(menuItems(), menuHooks);
    document.addEventListener('keydown', onKey);
    // A tab hidden while its wait stands on a frame would get none.
    document.addEventListener('visibilitychange', () => {
      if (document.hidden && timer !== null && timer.frame) arm();
    });
    // Turning a tablet resizes the window; a pinch zoom does not, and is
    // left alone.
    window.addEventListener('resize', () => fit(false));
    window.addEventListener('orientationchange', () => fit(false));
    // Moving the window to a screen of another pixel ratio changes no size.
    const watchRatio = () => {
      const q = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      const changed = () => {
        q.removeEventListener('change', changed);
        fit(false);
        watchRatio();
      };
      q.addEventListener('change', changed);
    };
    watchRatio();
  }

  // ---- the teacher's menu: copy, save and print the graph --------------------

  // The panel as it shows now, for export.js: painted again at any pixel
  // ratio from the same marks, and what lies over it.
  const panelView = {
    layout: () => L,
    ratio: () => ratio,
    module: () => M, // its PNG encoder
    // Which run and minute the picture shows: 「Ａさん 手動　12 分」.
    caption: () => M.UTF8ToString(M._ichi_shown_caption()),
    // The axes' captions of the problem: 「横軸：…（分）　縦軸：…（m）」.
    axes: () => JSON.parse(M.UTF8ToString(M._ichi_captions())).axes,
    // The problem's text, a paragraph an item.
    statement: () => JSON.parse(M.UTF8ToString(M._ichi_captions())).statement,
    // Paints the picture and its guide lines on `ctx` (identity transform)
    // at `r` device px per window px, on `paper` (the panel's own by default).
    paint(ctx, r, paper, only) {
      const was = ratio;
      ratio = r;
      try {
        ctx.fillStyle = paper || L.panel.background;
        ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
        for (const m of only || marks) paintMark(ctx, m);
        if (only) return;
        L.guides.forEach((g, i) => {
          if (g.in === 'gamen') strokeLine(ctx, guides[i].x1, guides[i].y1, guides[i].x2, guides[i].y2, g.width, g.colour);
        });
      } finally {
        ratio = was;
      }
    },
    marks: () => marks,
    chains: () => chains,
    guides: () => L.guides.map((g, i) => ({ ...guides[i], width: g.width, colour: g.colour, in: g.in })).filter((g) => g.in === 'gamen'),
    // The value boxes inside the panel, where and what they show.
    boxes: () =>
      L.texts
        .filter((t) => t.in === 'gamen')
        .map((t) => {
          const n = texts[t.index];
          return { x: parseFloat(n.style.left), y: parseFloat(n.style.top), w: t.w, h: t.h, text: n.value, font: fontOf(t.points, false) };
        }),
    textRuns,
    lineRect,
    // A line control's window pixels, as the panel covers them.
    lineCover: (x1, y1, x2, y2, w) => lineCover(x1, y1, x2, y2, w, false, 1),
    fontOf,
    foreground: () => L.panel.foreground,
    // The grid, its axes and numbers, and nothing drawn: a page for predictions.
    blank: () =>
      JSON.parse(M.UTF8ToString(M._ichi_blank())).map((m) =>
        m.kind === 'line' ? { ...m, colour: m.colour < 0 ? L.panel.foreground : hex(m.colour) } : m,
      ),
  };

  // The menu's items, from the core's table, each with its key; the same
  // keys work without the menu. A page saves to a download, so 保存 comes
  // twice: PNG on its own key, SVG with Shift.
  function menuItems() {
    const out = [];
    for (const it of JSON.parse(M.UTF8ToString(M._ichi_menu()))) {
      if (it.id !== 'save') out.push(it);
      else {
        out.push({ ...it, id: 'savePng', name: it.name + '（PNG）', separatorAfter: false });
        out.push({ ...it, id: 'saveSvg', name: it.name + '（SVG）', key: it.key.replace('Ctrl+', 'Ctrl+Shift+') });
      }
    }
    return out;
  }

  const VIEW_BITS = { colour: 1, answers: 2, fineGrid: 4 };

  const menuHooks = {
    enabled(id) {
      if (!M || M._ichi_ended()) return false;
      if (id === 'back') return M._ichi_can_step_back() === 1;
      if (id === 'pause') return M._ichi_paused() === 1 || M._ichi_depth() > 0;
      return true;
    },
    checked: (id) => !!M && (M._ichi_view() & (VIEW_BITS[id] || 0)) !== 0,
    run(id) {
      if (id === 'copy') IchiExport.copy();
      else if (id === 'savePng') IchiExport.savePng();
      else if (id === 'saveSvg') IchiExport.saveSvg();
      else if (id === 'print') IchiExport.print(false);
      else if (id === 'printBlank') IchiExport.print(true);
      else if (id === 'printWorksheet') IchiWorksheet.print(false);
      else if (id === 'printAnswerKey') IchiWorksheet.print(true);
      else if (id === 'shelf') IchiShelf.open();
      else if (id === 'back') {
        call(() => {
          steppingBack = true;
          M._ichi_step_back();
        });
      }
      else if (id === 'pause') call(() => M._ichi_toggle_pause());
      else if (id in VIEW_BITS) call(() => M._ichi_set_view(M._ichi_view() ^ VIEW_BITS[id]));
      else if (id === 'help') openHelp();
      else if (id === 'openProblem') askProblemFile();
      else if (id === 'makeProblem') IchiEditor.open();
      else if (id === 'handOut') handOut();
      else if (id === 'copyLink') copyLink();
      else if (id === 'defaultProblem') openProblem(M.UTF8ToString(M._ichi_default_file()));
    },
  };
  // For a menu or a dropped file: opens a problem (JSON text or its bytes).
  window.ichiOpenProblem = openProblem;

  // What the tests look at and hold; the rules stay in the core.
  window.ichiTest = {
    minute: () => (M ? M._ichi_minute() : -1),
    depth: () => (M ? M._ichi_depth() : -1),
    waitKind: () => (M ? ['idle', 'tick', 'next', 'paused'][M._ichi_wait_kind()] : 'none'),
    paused: () => (M ? M._ichi_paused() === 1 : false),
    historyBytes: () => (M ? M._ichi_history_bytes() : 0),
    ended: () => (M ? M._ichi_ended() === 1 : false),
    timerArmed: () => timer !== null,
    held: () => held,
    lastWait: () => lastWait,
    clocks: () => clocks.slice(),
    printed: () => marks.filter((m) => m.kind === 'text').map((m) => m.text),
    // The scene's labels as drawn: the map's ends, the lanes, the clock's caption.
    labels: () => L.labels.map((r) => ({ name: r.name, text: r.text, x: r.x, y: r.y, w: r.w, h: r.h })),
    holdAt(m) {
      holdAt = m;
    },
    // Lets a held run go on, to be held again at `next` if given.
    release(next = null) {
      holdAt = next;
      if (M && !M._ichi_ended()) arm();
    },
    setTickOffset(ms) {
      tickOffset = ms;
    },
    freezeTick(t = null) {
      frozenTick = t;
    },
    tickCount,
    measure(on) {
      measuring = on;
      if (on) wakeTimes.length = 0;
      return wakeTimes.slice();
    },
  };

  // The module is inside the page; handing its bytes to WebAssembly straight
  // away spares the fetch of a data: URL that the glue would make.
  // (wasmBinaryFile and tryParseAsDataURI are the glue's own globals; the
  // build checks that they are there.)
  function instantiateWasm(imports, receive) {
    /* global wasmBinaryFile, tryParseAsDataURI */
    // The build deflated the module (less than half the bytes); it is
    // inflated here, in memory.
    Promise.resolve()
      .then(() => new Response(new Blob([tryParseAsDataURI(wasmBinaryFile)]).stream().pipeThrough(new DecompressionStream('deflate'))).arrayBuffer())
      .then((bytes) => WebAssembly.instantiate(bytes, imports))
      .then(
        (r) => receive(r.instance, r.module),
        (e) => showFailure(e),
      );
    return {};
  }

  // The embedded face, from bytes in the page: no font URL to load.
  async function loadFaces() {
    const faces = (typeof ICHI_FACES !== 'undefined' ? ICHI_FACES : []).map((f) => {
      const bin = atob(f.data);
      const bytes = new Uint8Array(bin.length);
      for (let i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
      const face = new FontFace(EMBEDDED_FACE, bytes, { weight: f.weight, style: 'normal' });
      document.fonts.add(face);
      // The bold face holds only what the program draws in bold; anything
      // else asked for in bold comes from the regular one, made bold.
      if (f.weight !== 'normal') return face.loaded;
      const rest = new FontFace(EMBEDDED_REST, bytes, { weight: 'normal', style: 'normal' });
      document.fonts.add(rest);
      return Promise.all([face.loaded, rest.loaded]);
    });
    try {
      await Promise.all(faces);
    } catch (_) {
      /* a face that fails only changes the look */
    }
  }

  function showFailure(e) {
    const stage = document.getElementById('stage');
    stage.textContent = 'このブラウザーでは動きません（' + String(e) + '）';
    stage.style.color = '#fff';
  }

  return { board, onRuntimeInitialized: init, instantiateWasm, onAbort: showFailure };
})();
