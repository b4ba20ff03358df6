// The scene: every item the layout draws on the window itself (labels,
// shapes, line controls, the markers and the window's guide lines), on one
// canvas in stacking order. Drawn whole when the stage is (re)built, after
// that only where a marker or a guide line was or now is.
//   reset(L, canvas)            a new stage, the markers and guides where the layout puts them
//   setMarkerTop(i, top), setGuide(i, {x1, x2, y1, y2})
//   flush()                     draws again where something moved since the last flush
//   draw()                      draws it all (the canvas was sized anew, a label changed)
const IchiScene = (function () {
  const { BASELINE_EM, px, fontOf, windowPx, onDevice, overlaps, mergeRects, fillSnapped, strokeLine, paintPart } = IchiDraw;

  let L = null;
  let sceneCanvas = null;
  let sceneItems = []; // bottom first: [kind, row, index]
  let markerTops = [], guides = [];
  let sceneDirty = false;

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

  // After the first drawing, only where a marker or a guide was or now is.
  let sceneDamage = [], sceneMoved = new Set();
  let movableBounds = new Map(); // item -> where it was last drawn

  // Whether an item is drawn smoothed (an ellipse, a slanted line): see paintPart.
  const smoothed = (kind, r) =>
    kind === 'marker' || (kind === 'shape' && r.shape !== 'rectangle') || (kind === 'line' && r.x1 !== r.x2 && r.y1 !== r.y2);

  function drawScene(rects) {
    sceneDirty = false;
    for (const item of sceneItems) if (item[0] === 'marker' || item[0] === 'guide') movableBounds.set(item, itemBounds(...item));
    const ratio = IchiDraw.ratio();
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

  return {
    reset(layout, canvas) {
      L = layout;
      sceneCanvas = canvas;
      markerTops = L.markers.map((m) => m.y);
      guides = L.guides.map((g) => ({ x1: g.x1, x2: g.x2, y1: g.y1, y2: g.y2 }));
      buildSceneList();
    },
    setMarkerTop(i, top) {
      if (markerTops[i] === top) return;
      damage('marker', i);
      markerTops[i] = top;
    },
    setGuide(i, g) {
      const was = guides[i];
      if (was.x1 === g.x1 && was.x2 === g.x2 && was.y1 === g.y1 && was.y2 === g.y2) return;
      damage('guide', i);
      guides[i] = g;
    },
    flush() {
      if (sceneDirty) repairScene();
    },
    draw: () => drawScene(),
  };
})();
