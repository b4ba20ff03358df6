// The stage: the window built from the core's layout tables as controls over
// canvases, fitted to the browser window, with touch areas grown where the
// scale makes a control smaller than a fingertip.
//   build(L, {press(index)})  the stage anew (its canvases go to the scene and
//                             the painter); a press of 次 while it is off presses nothing
//   fit(force)                to the visible area; the canvases drawn again at a new ratio
//   controls()                {buttons, checks, texts, next, speed, paused}: the live controls
//   nextEnabled(), fitText(box), showCaptions(captions)
const IchiStage = (function () {
  const { px, fontOf, overlaps } = IchiDraw;

  let L = null;
  let scale = 1; // stage CSS px per window px
  let stageAt = [0, 0]; // the stage's top left corner in CSS px
  let sceneCanvas, pictureCanvas, guideCanvas;
  let controls = null; // {buttons, checks, texts, next, speed, paused}, once built
  let hitTargets = []; // [node whose touch area grows, its window rect, how it grows]

  // ---- canvases on whole device pixels ----------------------------------------

  // A canvas for the window area (x, y, w, h), on whole device pixels: its
  // backing store shown one to one, at a whole device pixel. It lies below
  // the scaled stage rather than in it, where a fractional scale would
  // resample it; the layer that holds the canvases counts in device pixels
  // (see fit), as CSS px at a ratio like 1.5 cannot.
  function sizeCanvas(c, x, y, w, h) {
    const ratio = IchiDraw.ratio();
    c.width = Math.max(1, Math.round(w * ratio));
    c.height = Math.max(1, Math.round(h * ratio));
    IchiDraw.sized(c);
    c.style.width = c.width + 'px';
    c.style.height = c.height + 'px';
    placeCanvas(c, x, y);
  }

  function placeCanvas(c, x, y) {
    const dpr = window.devicePixelRatio || 1;
    c.style.left = Math.round((stageAt[0] + x * scale) * dpr) + 'px';
    c.style.top = Math.round((stageAt[1] + y * scale) * dpr) + 'px';
  }

  // The canvases lie below the stage, on whole device pixels; the stage
  // itself is see-through, its controls above them.
  function canvasLayer(main, stage) {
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
  }

  // ---- the controls -------------------------------------------------------------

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
    ctx.font = (bold ? 'bold ' : '') + px(points) * 100 + 'px ' + IchiDraw.families();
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

  // Frames only show: the controls over them lie in the stage in the
  // window's tab order, the frames below them all. `origin`: where each
  // frame's inside starts.
  function addFrames(stage, origin) {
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
  }

  function makeButtons(at, named, press) {
    const buttons = [];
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
        press(b.index);
      });
      buttons[b.index] = n;
      named.set(b.name, [n]);
      hitTargets.push([n, r]);
      if (isNext) controls.next = n;
    }
    return buttons;
  }

  function makeChecks(named) {
    const checks = [];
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
    return checks;
  }

  // The speed box: a text box with the list of speeds beside it.
  function makeCombo(named) {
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
    named.set(co.name, [speedHit, combo]);
    hitTargets.push([speedHit, { x: co.x, y: co.y, w: co.w, h: co.h }, true]);
    return speed;
  }

  // The graph panel: its sunken edge over the picture's canvases. It takes
  // the focus, as on the desktop, and holds no control: the value boxes
  // that move over it lie beside it, each clipped to its drawing area.
  // Its drawing area, in window px.
  function makePanel(origin, named) {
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
    return inside;
  }

  function makeTexts(at, inside, named) {
    const texts = [];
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
    return texts;
  }

  // 「一時停止中」 beside the clock, only while P holds the runs.
  function makePaused() {
    const clock = L.texts.find((t) => t.role === 'clockBox');
    const paused = document.createElement('span');
    paused.className = 'paused';
    paused.textContent = '一時停止中';
    place(paused, { x: clock.x + clock.w + 4, y: clock.y, w: L.width - clock.x - clock.w - 6, h: clock.h });
    paused.style.font = fontOf(12, true);
    paused.style.lineHeight = clock.h + 'px';
    paused.style.background = L.background;
    paused.hidden = true;
    return paused;
  }

  function build(layout, { press }) {
    L = layout;
    const main = document.getElementById('main');
    const stage = document.getElementById('stage');
    const helpButton = document.getElementById('help-button');
    stage.textContent = '';
    stage.style.width = L.width + 'px';
    stage.style.height = L.height + 'px';
    main.inert = false;
    const named = new Map(); // control name -> what goes into the stage for it
    hitTargets = [];
    controls = { buttons: [], checks: [], texts: [], next: null, speed: null, paused: null };
    canvasLayer(main, stage);

    const origin = { window: [0, 0] };
    addFrames(stage, origin);
    const at = (r, inside) => ({ x: r.x + origin[inside][0], y: r.y + origin[inside][1], w: r.w, h: r.h });
    controls.buttons = makeButtons(at, named, press);
    controls.checks = makeChecks(named);
    const speed = (controls.speed = makeCombo(named));
    const inside = makePanel(origin, named);
    controls.texts = makeTexts(at, inside, named);

    // Into the stage in the window's tab order; anything not in it after.
    const placed = new Set();
    for (const name of [...L.focusOrder, ...named.keys()]) {
      if (placed.has(name) || !named.has(name)) continue;
      placed.add(name);
      for (const node of named.get(name)) stage.appendChild(node);
    }
    // Texts fit their boxes once the boxes are laid out.
    fitting(speed, L.combo.points);
    speed.addEventListener('input', () => fitText(speed));
    for (const t of L.texts) fitting(controls.texts[t.index], t.points);
    helpButton.classList.add('hit');
    stage.appendChild(helpButton);
    hitTargets.push([helpButton, { x: 196, y: 9, w: 25, h: 25 }]);
    controls.paused = makePaused();
    stage.appendChild(controls.paused);

    IchiScene.reset(L, sceneCanvas);
    IchiPainter.reset(L, pictureCanvas, guideCanvas);
    fit(true);
  }

  const nextEnabled = () => controls.next.getAttribute('aria-disabled') !== 'true';

  // ---- fitting the browser window ---------------------------------------------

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
    const ratio = IchiDraw.ratio();
    if (!force && r === ratio && s === scale && !moved) return;
    const redraw = force || r !== ratio;
    scale = s;
    IchiDraw.setRatio(r);
    const p = L.panel;
    const iw = p.w - 2 * p.border, ih = p.h - 2 * p.border;
    if (redraw) {
      sizeCanvas(sceneCanvas, 0, 0, L.width, L.height);
      sizeCanvas(pictureCanvas, p.x + p.border, p.y + p.border, iw, ih);
      sizeCanvas(guideCanvas, p.x + p.border, p.y + p.border, iw, ih);
      IchiScene.draw();
      IchiPainter.repaint();
    } else {
      // Only moved: the same pixels, elsewhere.
      placeCanvas(sceneCanvas, 0, 0);
      placeCanvas(pictureCanvas, p.x + p.border, p.y + p.border);
      placeCanvas(guideCanvas, p.x + p.border, p.y + p.border);
    }
    growTouchAreas();
  }

  // The names of the program's problem (the core's captions) on the
  // buttons, the clock and the lanes.
  function showCaptions(c) {
    for (const b of c.buttons) {
      const row = L.buttons.find((r) => r.index === b.index);
      const n = controls.buttons[b.index];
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
    controls.texts[0].setAttribute('aria-label', c.clock + '（分）');
    IchiScene.draw();
  }

  return { build, fit, controls: () => controls, nextEnabled, fitText, showCaptions };
})();
