// Drawing on the page's canvases, as the scene, the graph panel and the
// exports all do: the faces and sizes of text, device px against window px,
// crisp axis-aligned strokes on whole pixels, and a part of a canvas painted
// again exactly as if the whole had been painted.
const IchiDraw = (function () {
  const BASELINE_EM = 0.88; // where the baseline of a line of text lies below its top, as in the Gothic faces the layout was made with

  let M = null; // the core, for the rule of line controls
  let families = '';
  let ratio = 1; // device px per window px: the stage's scale × devicePixelRatio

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
  const overlaps = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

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

  // The face set only when it changes: an engine resolves a face anew (each
  // of its families, the missing ones too) at the first text drawn after it
  // is set, which costs more than the few characters of a run. What was set
  // is kept on the context; a restore of the state puts back what was set
  // before the save, so a part's `font` is set before it (paintPart); a
  // canvas sized anew has its state anew (`sized`).
  function setFont(ctx, font) {
    if (ctx.fontSet === font) return;
    ctx.font = font;
    ctx.fontSet = font;
  }
  const sized = (canvas) => (canvas.getContext('2d').fontSet = null);
  function saved(ctx, font, draw) {
    if (font) setFont(ctx, font);
    const was = ctx.fontSet;
    ctx.save();
    try {
      draw();
    } finally {
      ctx.restore();
      ctx.fontSet = was;
    }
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

  // ---- painting a part of a canvas again -------------------------------------

  // A clip that cuts through a smoothed path (an ellipse, a graph line)
  // smooths its edge otherwise than the path drawn whole, by up to a
  // quarter of the levels, in every engine here. A part that such paths
  // reach is therefore painted on a scratch canvas that holds each of them
  // whole, and copied back pixel for pixel: a canvas painted part by part
  // looks exactly as if it had been painted whole. Texts and filled
  // rectangles come out the same under any clip.
  let scratch = null, large = null;
  const SCRATCH = 256;
  function newScratch(w, h) {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c.getContext('2d', { willReadFrequently: true });
  }
  function scratchFor(w, h) {
    if (w <= SCRATCH && h <= SCRATCH) return (scratch = scratch || newScratch(SCRATCH, SCRATCH));
    if (!large || large.canvas.width < w || large.canvas.height < h)
      large = newScratch(Math.max(w, large ? large.canvas.width : 0), Math.max(h, large ? large.canvas.height : 0));
    return large;
  }

  // An engine smooths a path a little otherwise where it lies elsewhere on
  // its canvas: what is drawn over the canvas as it stands (`over`) is
  // drawn on a twin of it, at the same place, from a copy of what is there.
  let twin = null;
  function twinOf(canvas) {
    if (!twin || twin.canvas.width !== canvas.width || twin.canvas.height !== canvas.height) twin = newScratch(canvas.width, canvas.height);
    return twin;
  }

  // `part`: device px [l, t, r, b] of `canvas`; `whole`: the device px of
  // each smoothed path drawn there; `paint(ctx, part)` draws with devicePx
  // set. Only `copy` (the part by default) is put back: what the scratch
  // holds around it does not matter, and is not filled. `over`: drawn over
  // what the canvas shows there (or what `from`, a canvas of the same size,
  // shows there), not from nothing. `font`: the face most of its texts are
  // set in (setFont).
  function paintPart(canvas, part, whole, paint, { copy = part, over = false, from = canvas, font = null } = {}) {
    const ctx = canvas.getContext('2d');
    if (!whole.length) {
      const [l, t, r, b] = copy;
      saved(ctx, font, () => {
        devicePx(ctx);
        ctx.beginPath();
        ctx.rect(l, t, r - l, b - t);
        ctx.clip();
        paint(ctx, part);
      });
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
    if (w <= 0 || h <= 0) return;
    // One small scratch canvas serves a minute's parts, and one as large as
    // the largest part yet the others: an engine may copy the whole scratch
    // canvas each time it is drawn on after being copied from, but a new
    // canvas costs more (its making, its context and its pixels, cleared)
    // than a copy of one.
    const s = over ? twinOf(canvas) : scratchFor(w, h);
    saved(s, font, () => {
      if (over && copy[2] > copy[0] && copy[3] > copy[1]) {
        // Only what is put back: each pixel is painted over what lay there.
        const [l, t, r, b] = copy;
        s.setTransform(1, 0, 0, 1, 0, 0);
        s.globalCompositeOperation = 'copy';
        s.imageSmoothingEnabled = false;
        s.drawImage(from, l, t, r - l, b - t, l, t, r - l, b - t);
        s.globalCompositeOperation = 'source-over';
      }
      s.ox = over ? 0 : e[0];
      s.oy = over ? 0 : e[1];
      devicePx(s);
      s.beginPath();
      s.rect(e[0], e[1], w, h);
      s.clip();
      paint(s, part);
    });
    const [l, t, r, b] = copy;
    if (r <= l || b <= t) return;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.imageSmoothingEnabled = false;
    ctx.drawImage(s.canvas, l - s.ox, t - s.oy, r - l, b - t, l, t, r - l, b - t);
    ctx.restore();
    s.ox = s.oy = 0;
  }

  return {
    BASELINE_EM,
    // The core, once it runs, and the faces text is set in (a CSS list).
    install(module, fontFamilies) {
      M = module;
      families = fontFamilies;
    },
    families: () => families,
    ratio: () => ratio,
    setRatio(r) {
      ratio = r;
    },
    // `paint()` run at another ratio (an export's), the screen's kept.
    atRatio(r, paint) {
      const was = ratio;
      ratio = r;
      try {
        return paint();
      } finally {
        ratio = was;
      }
    },
    hex,
    px,
    fontOf,
    devicePx,
    windowPx,
    onDevice,
    rectOf,
    overlaps,
    mergeRects,
    lineRect,
    lineCover,
    setFont,
    sized,
    saved,
    fillSnapped,
    strokeLine,
    paintPart,
  };
})();
