// Draws the program's scene and sends the user's input back to it.
//
// One WebSocket carries both ways: the program sends its scene (windows and controls with rectangles
// in work-area pixels) whole on connect and then only what changed, and the page sends its input
// events. The page keeps the scene as a model by window handle and control key, and draws from it:
// one DOM element per window handle, updated in place, and controls.js does the same for the
// controls. Hit testing is the program's: the page only reports pointer positions in work-area
// coordinates.
'use strict';

(() => {
  const token = document.querySelector('meta[name="glossa-token"]').content;
  // Documents of browser controls come from the program's second origin, which has its own token.
  const [contentPort, contentToken] = (document.querySelector('meta[name="glossa-content"]')?.content || '').split(' ');
  const contentOrigin = `${location.protocol}//${location.hostname}:${contentPort}`;
  const device = document.getElementById('device');
  const stage = document.getElementById('stage');
  const notice = document.getElementById('notice');

  let work = { width: 480, height: 720 };
  let scale = 1;
  let ended = false;

  // ---- The channel: input out in the order it happened, the program's messages in. ----

  const socket = new WebSocket(`${location.protocol === 'https:' ? 'wss' : 'ws'}://${location.host}/ws?token=${token}`);
  const early = []; // events from before the connection opened

  function send(event) {
    if (ended) return;
    if (socket.readyState === WebSocket.CONNECTING) early.push(JSON.stringify(event));
    else if (socket.readyState === WebSocket.OPEN) socket.send(JSON.stringify(event));
  }

  socket.addEventListener('open', () => {
    for (const text of early.splice(0)) socket.send(text);
  });

  // ---- Layout: the device frame scaled to fit the browser window, centred. ----

  const FRAME_PAD = 10;
  const KEYS_HEIGHT = 48;
  const MARGIN = 16;

  function layout() {
    stage.style.width = work.width + 'px';
    stage.style.height = work.height + 'px';
    const w = work.width + 2 * FRAME_PAD;
    const h = work.height + FRAME_PAD + KEYS_HEIGHT;
    scale = Math.max(0.1, Math.min((innerWidth - 2 * MARGIN) / w, (innerHeight - 2 * MARGIN) / h));
    const x = (innerWidth - w * scale) / 2;
    const y = (innerHeight - h * scale) / 2;
    device.style.transform = `translate(${x}px, ${y}px) scale(${scale})`;
  }
  addEventListener('resize', layout);
  layout();

  // ---- Pointer: mouse, pen and touch alike, one pointer at a time. ----

  let activePointer = null;

  function workPoint(e) {
    const r = stage.getBoundingClientRect();
    return { x: Math.round((e.clientX - r.left) / scale), y: Math.round((e.clientY - r.top) / scale) };
  }

  stage.addEventListener('pointerdown', (e) => {
    if (activePointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    activePointer = e.pointerId;
    // Text fields keep the browser's own handling (focus, caret, selection); elsewhere the pointer
    // is captured so that a drag keeps reporting when it leaves the stage.
    if (!e.target.closest('input, textarea')) {
      e.preventDefault();
      stage.setPointerCapture(e.pointerId);
    }
    send({ type: 'down', ...workPoint(e) });
  });
  stage.addEventListener('pointermove', (e) => {
    if (e.pointerId === activePointer) send({ type: 'move', ...workPoint(e) });
  });
  const release = (e) => {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    send({ type: 'up', ...workPoint(e) });
  };
  stage.addEventListener('pointerup', release);
  stage.addEventListener('pointercancel', release);
  stage.addEventListener('contextmenu', (e) => e.preventDefault());

  document.getElementById('home-key').addEventListener('click', () => send({ type: 'home' }));
  document.getElementById('close-key').addEventListener('click', () => send({ type: 'close' }));

  // ---- Drawing ----

  const windows = new Map(); // handle -> element
  let modalShown = false;
  const drawer = GlossaControls({
    token, contentOrigin, contentToken, send,
    ended: () => ended,
    modalShown: () => modalShown,
  });
  const { place, sync } = drawer;
  const renderControl = drawer.render;

  // The card behind a message box's text and buttons, or behind the wait dialog's label.
  function dialogCard(win, w) {
    let card = win._card;
    if (!card) {
      card = win._card = document.createElement('div');
      card.className = 'dlg-card';
      if (w.role === 'busy') {
        card._spinner = document.createElement('div');
        card._spinner.className = 'spinner';
        card.append(card._spinner);
      }
    }
    const [wx, wy, ww] = w.rect;
    if (w.role === 'busy') {
      const label = w.controls[0];
      const ly = label ? label.rect[1] - wy : w.rect[3] / 2 - 30;
      const lh = label ? label.rect[3] : 60;
      const cw = 240;
      place(card, [(ww - cw) / 2, ly - 84, cw, lh + 104], [0, 0]);
      card._spinner.style.left = cw / 2 - 22 + 'px';
      card._spinner.style.top = '28px';
      return card;
    }
    let box = null;
    for (const c of w.controls) {
      const [x, y, cw, ch] = c.rect;
      box = box
        ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x + cw), Math.max(box[3], y + ch)]
        : [x, y, x + cw, y + ch];
    }
    if (!box) box = [wx + 40, wy + w.rect[3] / 2 - 100, wx + ww - 40, wy + w.rect[3] / 2 + 100];
    const pad = 14;
    place(card, [box[0] - wx, box[1] - wy - pad, box[2] - box[0], box[3] - box[1] + pad], [0, 0]);
    return card;
  }

  function renderWindow(w, origin, seenWindows, seenControls) {
    let el = windows.get(w.handle);
    if (!el || el.dataset.class !== w.class) {
      el = document.createElement('div');
      el.className = 'win';
      el.dataset.class = w.class;
      el.dataset.handle = w.handle;
      el.dataset.role = w.role;
      el.classList.toggle('msgbox', w.role === 'dialog');
      el.classList.toggle('waitdlg', w.role === 'busy');
      el.classList.toggle('menuwin', w.role === 'menu');
      windows.set(w.handle, el);
    }
    seenWindows.add(w.handle);
    place(el, w.rect, origin);
    el.classList.toggle('modal', !!w.modal);
    const kids = [];
    const dialog = w.role === 'dialog' || w.role === 'busy';
    if (dialog) kids.push(dialogCard(el, w));
    const buttons = [];
    for (const c of w.controls) {
      const ctl = renderControl(c, w.rect, seenControls);
      if (c.kind === 'button') buttons.push({ ctl, rect: c.rect });
      kids.push(ctl);
    }
    if (dialog && buttons.length > 0) {
      // The buttons of the bottom row round the card's lower corners.
      const bottom = Math.max(...buttons.map((b) => b.rect[1]));
      const left = Math.min(...buttons.map((b) => b.rect[0]));
      const right = Math.max(...buttons.map((b) => b.rect[0] + b.rect[2]));
      for (const { ctl, rect } of buttons) {
        const last = rect[1] === bottom;
        ctl.style.borderBottomLeftRadius = last && rect[0] === left ? '18px' : '0';
        ctl.style.borderBottomRightRadius = last && rect[0] + rect[2] === right ? '18px' : '0';
      }
    }
    for (const child of w.children) kids.push(renderWindow(child, w.rect, seenWindows, seenControls));
    sync(el, kids);
    return el;
  }

  function render(scene) {
    if (scene.work_area && (scene.work_area.width !== work.width || scene.work_area.height !== work.height)) {
      work = { width: scene.work_area.width, height: scene.work_area.height };
      layout();
    }
    const seenWindows = new Set();
    const seenControls = new Set();
    modalShown = scene.windows.some((w) => w.modal);
    const tops = scene.windows.map((w) => renderWindow(w, [0, 0], seenWindows, seenControls));
    sync(stage, tops);
    for (const [handle, el] of windows) {
      if (!seenWindows.has(handle)) windows.delete(handle);
    }
    drawer.prune(seenControls);
    stage.dataset.version = scene.version;
  }

  // ---- The program's messages ----

  function end(title, text) {
    ended = true;
    document.getElementById('notice-title').textContent = title;
    document.getElementById('notice-text').textContent = text;
    notice.hidden = false;
    document.body.dataset.state = 'ended';
  }

  // The scene as the program last described it: windows by handle (each naming its controls and
  // children), controls by key, and the top-level windows bottom first.
  const model = { version: 0, work_area: null, tops: [], windows: new Map(), controls: new Map() };

  function absorb(m, full) {
    if (full) {
      model.windows.clear();
      model.controls.clear();
      model.tops = [];
    }
    model.version = m.version;
    if (m.work_area) model.work_area = m.work_area;
    if (m.tops) model.tops = m.tops;
    for (const [handle, w] of Object.entries(m.windows || {})) model.windows.set(handle, w);
    for (const [key, c] of Object.entries(m.controls || {})) model.controls.set(key, c);
    for (const handle of m.removed_windows || []) model.windows.delete(String(handle));
    for (const key of m.removed_controls || []) model.controls.delete(String(key));
  }

  function nested(handle) {
    const w = model.windows.get(String(handle));
    if (!w) return null;
    return {
      ...w,
      controls: w.controls.map((key) => model.controls.get(String(key))).filter(Boolean),
      children: w.children.map(nested).filter(Boolean),
    };
  }

  let haveScene = false;
  const handlers = {
    scene(m) {
      absorb(m, true);
      haveScene = true;
    },
    patch(m) {
      if (haveScene) absorb(m, false);
    },
    focus() {
      window.focus();
      device.classList.add('attention');
      setTimeout(() => device.classList.remove('attention'), 1200);
    },
    // The program's external browser: a new tab, for web addresses only.
    open(m) {
      let url;
      try {
        url = new URL(m.url);
      } catch (err) {
        return;
      }
      if (url.protocol !== 'http:' && url.protocol !== 'https:') return;
      window.open(url.href, '_blank', 'noopener,noreferrer');
    },
    bye(m) {
      if (m.reason === 'replaced') end('已在另一页面中打开', '此页面不再更新。');
      else end('程序已退出', '可以关闭此页面了。');
      socket.close();
    },
    refused(m) {
      console.warn(`the program refused an input event: ${m.error}`);
    },
  };

  // The window that holds each control, for redrawing a control on its own.
  function ownerOf(key) {
    for (const [handle, w] of model.windows) {
      if (w.controls.some((k) => String(k) === key)) return w;
    }
    return null;
  }

  // Most patches only change controls (a keystroke's list, a pressed button): those are redrawn in
  // place, without walking the whole scene. Anything that touches windows, or a dialog whose card
  // follows its controls, is drawn whole.
  function redrawControlsOnly(m) {
    if (m.windows || m.tops || m.work_area || m.removed_windows || m.removed_controls) return false;
    const redraws = [];
    for (const key of Object.keys(m.controls || {})) {
      const w = ownerOf(key);
      if (!w || w.role !== 'window') return false;
      redraws.push([model.controls.get(key), w.rect]);
    }
    const seen = new Set();
    for (const [c, origin] of redraws) renderControl(c, origin, seen);
    stage.dataset.version = model.version;
    return true;
  }

  socket.addEventListener('message', (e) => {
    if (ended || typeof e.data !== 'string') return;
    const m = JSON.parse(e.data);
    if (!Object.hasOwn(handlers, m.type)) return;
    handlers[m.type](m);
    if (!haveScene || (m.type !== 'scene' && m.type !== 'patch')) return;
    if (m.type === 'patch' && redrawControlsOnly(m)) return;
    render({ version: model.version, work_area: model.work_area, windows: model.tops.map(nested).filter(Boolean) });
  });
  // A connection that ends without a goodbye means the program is gone (it listens on loopback only).
  socket.addEventListener('close', () => {
    if (!ended) end('程序已退出', '可以关闭此页面了。');
  });
})();
