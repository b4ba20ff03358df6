// The page's side of the program. It builds the window from the core's
// layout tables, shows what the core's board calls say, and hands the core
// every click, the one timer it asks for, PageDown and Esc. Nothing of the
// program's rules is here: the core decides what each click and each minute
// does.
'use strict';

var Module = (function () {
  const EMBEDDED_FACE = 'IchiGothic';
  const BASELINE_EM = 0.88; // where the baseline of a line of text lies below its top, as in the Gothic faces the layout was made with
  const SPACE_EM = 0.315; // a blank on the graph, as wide as in the face the labels were spaced for
  const DIGIT_EM = 0.5;

  let L = null; // the layout tables, from the core
  let families = '';
  let scale = 1; // stage CSS px per window px
  let ratio = 1; // device px per window px: scale × devicePixelRatio

  // The window's live state, as the board sets it.
  const el = {};
  let buttons = [], checks = [], texts = [], guides = [], markerTops = [];
  let sceneCanvas, pictureCanvas, guideCanvas;
  let marks = []; // the graph panel's picture since it was last cleared
  let chains = []; // its slanted lines, each grown minute by minute as one path
  let pen = { width: 2, x: 0, y: 0, points: 9 };
  let sceneDirty = false, guidesDirty = false;

  // The one timer the program asks for.
  let timer = null;
  let tickOffset = 0; // tests move the tick count near its 32-bit wrap
  let holdAt = null, held = false; // tests hold a run at a minute to look at it
  let callTick = 0, lastWait = null; // the last deadline, when it was asked for and armed, for tests
  const wakeTimes = [];
  let clocks = []; // the clock's texts in the order they were shown, for tests
  let measuring = false;

  function tickCount() {
    return (Math.floor(performance.now()) + tickOffset) >>> 0;
  }

  const hex = (c) => '#' + (c >>> 0).toString(16).padStart(6, '0').toUpperCase();
  const px = (points) => Math.round((points * 4) / 3);
  const fontOf = (points, bold) => (bold ? 'bold ' : '') + px(points) + 'px ' + families;

  // ---- crisp strokes ---------------------------------------------------------

  // Where a horizontal or vertical line of `w` window px covers whole pixels:
  // it runs through the pixels (x1, y1) .. (x2, y2), and across it covers `w`
  // rows (or columns) centred on them (for even widths one more below/right).
  // Flat ends stop at the end pixels; round ends go on by half the width.
  function lineRect(x1, y1, x2, y2, w, round) {
    const before = Math.floor((w - 1) / 2);
    const along = round ? before : 0;
    const alongAfter = round ? w - 1 - before : 0;
    const snap = (v) => Math.floor(v + 0.5);
    if (y1 === y2) {
      const a = snap(Math.min(x1, x2)), b = snap(Math.max(x1, x2));
      return [a - along, snap(y1) - before, b - a + 1 + along + alongAfter, w];
    }
    const a = snap(Math.min(y1, y2)), b = snap(Math.max(y1, y2));
    return [snap(x1) - before, a - along, w, b - a + 1 + along + alongAfter];
  }

  // A rectangle in window px, filled on whole device pixels.
  function fillSnapped(ctx, x, y, w, h) {
    const l = Math.round(x * ratio), t = Math.round(y * ratio);
    const r = Math.round((x + w) * ratio), b = Math.round((y + h) * ratio);
    ctx.fillRect(l, t, Math.max(r - l, 1), Math.max(b - t, 1));
  }

  // A line in window px on a canvas whose transform is the identity.
  function strokeLine(ctx, x1, y1, x2, y2, w, colour, opts) {
    const round = !!(opts && opts.round);
    ctx.fillStyle = colour;
    ctx.strokeStyle = colour;
    if (x1 === x2 && y1 === y2 && round) {
      // A zero-length line still leaves its dot, as the first point of a run.
      const [l, t] = lineRect(x1, y1, x2, y2, w, true);
      ctx.beginPath();
      ctx.arc((l + w / 2) * ratio, (t + w / 2) * ratio, (w / 2) * ratio, 0, 2 * Math.PI);
      ctx.fill();
      return;
    }
    if (x1 === x2 || y1 === y2) {
      const [l, t, rw, rh] = lineRect(x1, y1, x2, y2, w, round);
      if (opts && opts.dashed) {
        // 4 on, 2 off, as a dashed line control draws at one pixel.
        const vertical = x1 === x2;
        const len = vertical ? rh : rw;
        for (let s = 0; s < len; s += 6) {
          const n = Math.min(4, len - s);
          if (vertical) fillSnapped(ctx, l, t + s, rw, n);
          else fillSnapped(ctx, l + s, t, n, rh);
        }
      } else {
        fillSnapped(ctx, l, t, rw, rh);
      }
      return;
    }
    // Slanted: smoothed, through the pixel centres.
    ctx.save();
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    ctx.lineWidth = w;
    ctx.lineCap = round ? 'round' : 'butt';
    ctx.beginPath();
    ctx.moveTo(x1 + 0.5, y1 + 0.5);
    ctx.lineTo(x2 + 0.5, y2 + 0.5);
    ctx.stroke();
    ctx.restore();
  }

  // ---- the scene: every item drawn on the window itself ----------------------

  function sizeCanvas(c, w, h) {
    c.width = Math.max(1, Math.round(w * ratio));
    c.height = Math.max(1, Math.round(h * ratio));
    c.style.width = w + 'px';
    c.style.height = h + 'px';
  }

  function drawLabel(ctx, r) {
    ctx.save();
    if (r.background !== null) {
      ctx.fillStyle = r.background;
      fillSnapped(ctx, r.x, r.y, r.w, r.h);
    }
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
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
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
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
    const [l, t, w, h] = lineRect(g.x1, g.y1, g.x2, g.y2, r.width, false);
    return [l - 2, t - 2, l + w + 2, t + h + 2];
  }
  const overlaps = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

  // The scene is drawn whole when the stage is (re)built, and after that only
  // where a marker or a guide line was or now is, in stacking order.
  let sceneDamage = [], sceneMoved = new Set();
  let movableBounds = new Map(); // item -> where it was last drawn

  function drawScene(rects) {
    sceneDirty = false;
    const ctx = sceneCanvas.getContext('2d');
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    const whole = [0, 0, L.width, L.height];
    for (const area of rects || [whole]) {
      // Whole device pixels, so that the edges of the area blend with nothing.
      const l = Math.floor(area[0] * ratio), t = Math.floor(area[1] * ratio);
      const r = Math.ceil(area[2] * ratio), b = Math.ceil(area[3] * ratio);
      if (r <= l || b <= t) continue;
      const window = [l / ratio, t / ratio, r / ratio, b / ratio];
      ctx.save();
      ctx.beginPath();
      ctx.rect(l, t, r - l, b - t);
      ctx.clip();
      ctx.fillStyle = L.background;
      ctx.fillRect(l, t, r - l, b - t);
      for (const item of sceneItems) {
        const [kind, row, i] = item;
        const bounds = itemBounds(kind, row, i);
        if (kind === 'marker' || kind === 'guide') movableBounds.set(item, bounds);
        if (!overlaps(bounds, window)) continue;
        if (kind === 'label') drawLabel(ctx, row);
        else if (kind === 'shape') drawShape(ctx, row);
        else if (kind === 'marker') drawShape(ctx, row, markerTops[i]);
        else if (kind === 'line') strokeLine(ctx, row.x1, row.y1, row.x2, row.y2, row.width, row.colour, { dashed: row.dashed });
        else if (kind === 'guide') {
          const g = guides[i];
          strokeLine(ctx, g.x1, g.y1, g.x2, g.y2, row.width, row.colour);
        }
      }
      ctx.restore();
    }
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

  function paintChain(ctx, c, within) {
    // Inside `within` the segments that reach it stroke the same as the whole
    // line (round joins and caps); a graph line runs left to right, so they
    // are one run of its points.
    let first = 0, last = c.points.length - 1;
    if (within) {
      const reaches = (i) => meets(segmentBounds(c.points[i], c.points[i + 1], c.width), within);
      while (first < last && !reaches(first)) first++;
      while (last > first && !reaches(last - 1)) last--;
    }
    ctx.save();
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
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
      const xs = c.points.map((p) => p[0]), ys = c.points.map((p) => p[1]);
      return segmentBounds([Math.min(...xs), Math.min(...ys)], [Math.max(...xs), Math.max(...ys)], c.width);
    }
    // No glyph is wider than an em or reaches more than 1.5 em below its top.
    const size = px(m.points);
    return { l: m.x - 2, t: m.y - 2, r: m.x + size * m.text.length + 2, b: m.y + size * 1.5 + 2 };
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
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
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
    return runs;
  }

  function repaintPicture() {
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
        m.chain = i;
        return true;
      }
    }
    chains.push({ points: [[m.x1, m.y1], [m.x2, m.y2]], colour: m.colour, width: m.width });
    m.chain = chains.length - 1;
    m.leads = true;
    return false;
  }

  function addMark(m) {
    const grows = joinChain(m);
    marks.push(m);
    const ctx = pictureCanvas.getContext('2d');
    if (!grows) {
      paintMark(ctx, m);
      return;
    }
    // Where the line grew, the picture is painted again in its order.
    const seg = segmentBounds([m.x1, m.y1], [m.x2, m.y2], m.width);
    const area = {
      l: Math.floor(seg.l * ratio) / ratio,
      t: Math.floor(seg.t * ratio) / ratio,
      r: Math.ceil(seg.r * ratio) / ratio,
      b: Math.ceil(seg.b * ratio) / ratio,
    };
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    const [dx, dy, dw, dh] = [area.l * ratio, area.t * ratio, (area.r - area.l) * ratio, (area.b - area.t) * ratio];
    ctx.beginPath();
    ctx.rect(dx, dy, dw, dh);
    ctx.clip();
    ctx.fillStyle = L.panel.background;
    ctx.fillRect(dx, dy, dw, dh);
    for (const k of marks) {
      const b = markBounds(k);
      if (b && meets(b, area)) paintMark(ctx, k, area);
    }
    ctx.restore();
  }

  function drawGuides() {
    guidesDirty = false;
    const ctx = guideCanvas.getContext('2d');
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(0, 0, guideCanvas.width, guideCanvas.height);
    L.guides.forEach((r, i) => {
      if (r.in !== 'gamen') return;
      const g = guides[i];
      strokeLine(ctx, g.x1, g.y1, g.x2, g.y2, r.width, r.colour);
    });
  }

  // ---- the board: what the core calls ---------------------------------------

  const board = {
    tickCount,
    setMarkerTop(o, top) {
      damage('marker', o);
      markerTops[o] = top;
    },
    markerLeft(o) {
      return L.markers[o].x;
    },
    setGuide(g, x1, x2, y1, y2) {
      if (L.guides[g].in === 'window') damage('guide', g);
      else guidesDirty = true;
      guides[g] = { x1, x2, y1, y2 };
    },
    setText(t, text) {
      texts[t].value = text;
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
      el.next.disabled = !on;
    },
    clearPanel() {
      marks = [];
      chains = [];
      repaintPicture();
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
    if (measuring) wakeTimes.push(performance.now() - t0);
    if (M._ichi_ended()) {
      ended();
      return;
    }
    arm();
  }

  function arm() {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    held = false;
    if (M._ichi_wait_kind() !== 1) return; // idle, or waiting for 次: clicks only
    // Unsigned 32-bit difference, read as signed: right across the wrap.
    let delay = ((M._ichi_wait_at() >>> 0) - tickCount()) | 0;
    if (delay < 0) delay = 0;
    lastWait = { at: M._ichi_wait_at() >>> 0, calledAt: callTick, armedAt: tickCount() };
    if (holdAt !== null && M._ichi_minute() === holdAt) {
      held = true;
      return;
    }
    timer = setTimeout(() => {
      timer = null;
      call(() => M._ichi_wake());
    }, delay);
  }

  function ended() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    el.endNotice.hidden = false;
    el.restart.focus();
  }

  // ---- building the stage --------------------------------------------------

  function place(node, r) {
    node.style.left = r.x + 'px';
    node.style.top = r.y + 'px';
    node.style.width = r.w + 'px';
    node.style.height = r.h + 'px';
  }

  function wrapCaption(text, font, width) {
    const ctx = sceneCanvas.getContext('2d');
    ctx.save();
    ctx.font = font;
    const fits = ctx.measureText(text).width <= width;
    ctx.restore();
    const dot = text.indexOf('・');
    if (fits || dot <= 0 || dot + 1 >= text.length) return text;
    return text.slice(0, dot + 1) + '\n' + text.slice(dot + 1);
  }

  function build() {
    const stage = document.getElementById('stage');
    stage.textContent = '';
    stage.style.width = L.width + 'px';
    stage.style.height = L.height + 'px';
    stage.style.background = L.background;
    const named = new Map();

    sceneCanvas = document.createElement('canvas');
    sceneCanvas.className = 'scene';
    sceneCanvas.setAttribute('aria-hidden', 'true');
    stage.appendChild(sceneCanvas);

    const containers = { window: stage };
    for (const f of L.frames) {
      const d = document.createElement('div');
      d.className = 'frame';
      place(d, f);
      d.style.background = f.background;
      d.setAttribute('role', 'group');
      d.setAttribute('aria-label', f.caption);
      const edge = document.createElement('div');
      edge.className = 'edge';
      edge.style.top = Math.round(px(f.points) * 0.6) + 'px';
      const cap = document.createElement('span');
      cap.className = 'caption';
      cap.textContent = f.caption;
      cap.style.color = f.captionColour;
      cap.style.background = f.background;
      cap.style.font = fontOf(f.points, f.bold);
      d.append(edge, cap);
      stage.appendChild(d);
      containers[f.name] = d;
    }

    // Window-level buttons come after the frames, so the ones over a frame lie above it.
    const order = [...L.buttons].sort((a, b) => (a.in === 'window') - (b.in === 'window'));
    buttons = [];
    for (const b of order) {
      const n = document.createElement('button');
      n.type = 'button';
      n.className = b.background === 'system' ? 'control standard' : 'control coloured';
      place(n, b);
      if (b.background !== 'system') n.style.setProperty('--face', b.background);
      n.style.font = fontOf(b.points, b.bold);
      n.textContent = wrapCaption(b.caption, n.style.font, b.w - 6);
      n.setAttribute('aria-label', b.accessibleName);
      n.dataset.name = b.name;
      n.dataset.index = String(b.index);
      n.addEventListener('click', () => call(() => M._ichi_click(b.index)));
      containers[b.in].appendChild(n);
      buttons[b.index] = n;
      named.set(b.name, n);
      if (b.role === 'nextButton') el.next = n;
    }

    checks = [];
    for (const c of L.checks) {
      const n = document.createElement('input');
      n.type = 'checkbox';
      n.className = 'control check';
      place(n, { x: c.x, y: c.y, w: c.size, h: c.size });
      n.setAttribute('aria-label', c.accessibleName);
      n.title = c.tooltip;
      n.dataset.name = c.name;
      stage.appendChild(n);
      checks[c.index] = n;
      named.set(c.name, n);
    }

    const co = L.combo;
    const combo = document.createElement('div');
    combo.className = 'combo';
    place(combo, co);
    const speed = document.createElement('input');
    speed.type = 'text';
    speed.className = 'control';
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
    stage.appendChild(combo);
    el.speed = speed;
    el.speedList = list;
    named.set(co.name, speed);

    const p = L.panel;
    const gamen = document.createElement('div');
    gamen.className = 'panel';
    place(gamen, p);
    gamen.tabIndex = 0;
    gamen.setAttribute('role', 'img');
    gamen.setAttribute('aria-label', 'グラフ');
    const inner = document.createElement('div');
    inner.className = 'inner';
    const iw = p.w - 2 * p.border, ih = p.h - 2 * p.border;
    place(inner, { x: p.border, y: p.border, w: iw, h: ih });
    inner.style.background = p.background;
    pictureCanvas = document.createElement('canvas');
    guideCanvas = document.createElement('canvas');
    inner.append(pictureCanvas, guideCanvas);
    gamen.appendChild(inner);
    stage.appendChild(gamen);
    named.set(p.name, gamen);
    containers.gamen = inner;
    el.inner = inner;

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
      containers[t.in].appendChild(n);
      texts[t.index] = n;
      named.set(t.name, n);
    }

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

    L.focusOrder.forEach((name, i) => {
      const n = named.get(name);
      if (n) n.tabIndex = i + 1;
    });

    markerTops = L.markers.map((m) => m.y);
    guides = L.guides.map((g) => ({ x1: g.x1, x2: g.x2, y1: g.y1, y2: g.y2 }));
    marks = [];
    chains = [];
    buildSceneList();
    fit(true);
  }

  // The stage fits the browser window whole, its aspect kept; canvases are
  // drawn at the screen's full resolution.
  function fit(force) {
    const vw = window.innerWidth, vh = window.innerHeight;
    const s = Math.min(vw / L.width, vh / L.height);
    const stage = document.getElementById('stage');
    stage.style.transform = s === 1 ? '' : 'scale(' + s + ')';
    stage.style.left = Math.max(0, (vw - L.width * s) / 2) + 'px';
    stage.style.top = Math.max(0, (vh - L.height * s) / 2) + 'px';
    const r = s * (window.devicePixelRatio || 1);
    if (!force && r === ratio && s === scale) return;
    scale = s;
    ratio = r;
    sizeCanvas(sceneCanvas, L.width, L.height);
    const iw = L.panel.w - 2 * L.panel.border, ih = L.panel.h - 2 * L.panel.border;
    sizeCanvas(pictureCanvas, iw, ih);
    sizeCanvas(guideCanvas, iw, ih);
    drawScene();
    repaintPicture();
    drawGuides();
  }

  function start() {
    build();
    el.endNotice.hidden = true;
    M._ichi_start();
    flush();
    arm();
    document.documentElement.dataset.ready = '1';
    performance.mark('ichi-ready');
  }

  function onKey(e) {
    if (!M) return;
    if (IchiMenu.key(e)) return;
    if (e.key === 'PageDown') {
      // The presenter remote's "next": once per press, never by key repeat.
      e.preventDefault();
      if (!e.repeat && !el.next.disabled) call(() => M._ichi_click(el.next.dataset.index | 0));
    } else if (e.key === 'Escape') {
      call(() => M._ichi_stop());
    }
  }

  async function init() {
    M = Module;
    L = JSON.parse(M.UTF8ToString(M._ichi_layout()));
    document.title = L.caption;
    families = L.fontFamilies.slice(0, 2).map((f) => '"' + f + '"').concat(['"' + EMBEDDED_FACE + '"', 'sans-serif']).join(', ');
    document.documentElement.style.setProperty('--families', families);
    // Canvas text needs its face loaded before the first print.
    await loadFaces();
    el.endNotice = document.getElementById('ended');
    el.restart = document.getElementById('restart');
    el.restart.addEventListener('click', start);
    start();
    IchiExport.install(panelView);
    IchiMenu.install(menuItems(), menuHooks);
    document.addEventListener('keydown', onKey);
    window.addEventListener('resize', () => fit(false));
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
    // Which run and minute the picture shows: 「Ａさん 手動　12 分」.
    caption: () => M.UTF8ToString(M._ichi_shown_caption()),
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
      if (id === 'help') return typeof IchiHelp !== 'undefined';
      return true;
    },
    checked: (id) => !!M && (M._ichi_view() & (VIEW_BITS[id] || 0)) !== 0,
    run(id) {
      if (id === 'copy') IchiExport.copy();
      else if (id === 'savePng') IchiExport.savePng();
      else if (id === 'saveSvg') IchiExport.saveSvg();
      else if (id === 'print') IchiExport.print(false);
      else if (id === 'printBlank') IchiExport.print(true);
      else if (id === 'back') call(() => M._ichi_step_back());
      else if (id === 'pause') call(() => M._ichi_toggle_pause());
      else if (id in VIEW_BITS) call(() => M._ichi_set_view(M._ichi_view() ^ VIEW_BITS[id]));
      else if (id === 'help') IchiHelp.open();
    },
  };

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
    WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(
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
      return face.loaded;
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
