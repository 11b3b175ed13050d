// Draws the program's scene and sends the user's input back to it.
//
// The program streams its whole scene (windows and controls with rectangles in work-area pixels) as
// Server-Sent Events; this page keeps one DOM element per window handle and per control key and
// updates them in place, so that focus, caret and images survive a redraw. Hit testing is the
// program's: the page only reports pointer positions in work-area coordinates.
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

  // ---- Input: one request at a time, so the program sees events in the order they happened. ----

  const queue = [];
  let sending = false;

  function send(event) {
    if (ended) return;
    const last = queue[queue.length - 1];
    // While a request is under way, newer positions and texts replace queued ones they make stale.
    if (last && last.type === event.type && (event.type === 'move' || (event.type === 'text' && last.key === event.key))) {
      queue[queue.length - 1] = event;
    } else {
      queue.push(event);
    }
    pump();
  }

  async function pump() {
    if (sending) return;
    sending = true;
    while (queue.length > 0 && !ended) {
      const event = queue.shift();
      try {
        await fetch('/input', {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'X-Glossa-Token': token },
          body: JSON.stringify(event),
          cache: 'no-store',
        });
      } catch (e) {
        // The program has gone; the event stream reports that.
      }
    }
    sending = false;
  }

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
  const controls = new Map(); // key -> element

  function resUrl(id) {
    return `/res/${encodeURIComponent(id)}.svg?token=${token}`;
  }

  function place(el, rect, origin) {
    const [x, y, w, h] = rect;
    const left = x - origin[0] + 'px';
    const top = y - origin[1] + 'px';
    if (el.style.left !== left) el.style.left = left;
    if (el.style.top !== top) el.style.top = top;
    if (el.style.width !== w + 'px') el.style.width = w + 'px';
    if (el.style.height !== h + 'px') el.style.height = h + 'px';
  }

  function setText(el, text) {
    if (el.textContent !== text) el.textContent = text;
  }

  // Makes `kids` the children of `parent`, in order, moving only what is out of place (moving a
  // focused field would take its focus away).
  function sync(parent, kids) {
    kids.forEach((kid, i) => {
      if (parent.children[i] !== kid) parent.insertBefore(kid, parent.children[i] || null);
    });
    while (parent.children.length > kids.length) parent.lastElementChild.remove();
  }

  function fontFor(kind, h) {
    if (kind === 'static' || kind === 'list' || kind === 'multiline_edit') return null;
    return Math.max(12, Math.min(kind === 'caption' ? 24 : 21, Math.round(h * 0.42)));
  }

  // An image that keeps its last picture while a new one loads, and falls back to a neutral one.
  function setImage(img, id) {
    const want = id ? resUrl(id) : '';
    if (img.dataset.want === want) return;
    img.dataset.want = want;
    img.hidden = !want;
    if (want) img.src = want;
  }

  function newImage() {
    const img = document.createElement('img');
    img.alt = '';
    img.draggable = false;
    img.hidden = true;
    img.addEventListener('error', () => {
      const fallback = resUrl('missing');
      if (img.dataset.want && img.getAttribute('src') !== fallback) img.src = fallback;
    });
    return img;
  }

  function buildControl(c) {
    const el = document.createElement('div');
    el.className = 'ctl kind-' + (KNOWN_KINDS.has(c.kind) ? c.kind : 'other');
    el.dataset.kind = c.kind;
    el.dataset.key = c.key;
    switch (c.kind) {
      case 'image_button':
      case 'button_ex': {
        // Both faces are loaded up front, so a press never waits for an image.
        const normal = newImage();
        const pressed = newImage();
        const label = document.createElement('span');
        label.className = 'label';
        el.append(normal, pressed, label);
        el._parts = { normal, pressed, label };
        break;
      }
      case 'picture': {
        const img = newImage();
        const label = document.createElement('span');
        label.className = 'label';
        el.append(img, label);
        el._parts = { img, label };
        break;
      }
      case 'edit':
      case 'multiline_edit': {
        const field = document.createElement(c.kind === 'edit' ? 'input' : 'textarea');
        if (c.kind === 'edit') field.type = 'text';
        field.spellcheck = false;
        field.autocomplete = 'off';
        field._acked = c.text;
        field._pending = [];
        field.value = c.text;
        const report = () => {
          field._pending.push(field.value);
          if (field._pending.length > 64) field._pending.shift();
          send({ type: 'text', key: c.key, text: field.value });
        };
        // Input methods compose a word in several steps; the program sees only the finished word.
        field.addEventListener('input', (e) => {
          if (!e.isComposing) report();
        });
        field.addEventListener('compositionend', report);
        field.addEventListener('focus', () => send({ type: 'focus', key: c.key, focused: true }));
        field.addEventListener('blur', () => send({ type: 'focus', key: c.key, focused: false }));
        el.append(field);
        el._parts = { field };
        break;
      }
      case 'list': {
        el._parts = { rows: [] };
        break;
      }
      case 'browser': {
        // The document is untrusted: its own origin, no popups or top navigation, and its only
        // script is the one the program puts in, which talks to this page by postMessage.
        const frame = document.createElement('iframe');
        frame.setAttribute('sandbox', 'allow-scripts allow-same-origin');
        frame.referrerPolicy = 'no-referrer';
        frame.style.border = '0';
        frame.style.width = '100%';
        frame.style.height = '100%';
        frame.style.display = 'block';
        frame.style.background = '#fff';
        el.append(frame);
        el._parts = { frame, version: null, applied: 0, want: 0, loaded: false };
        frame.addEventListener('load', () => {
          el._parts.loaded = true;
          applyScroll(el._parts);
        });
        break;
      }
      default:
        break;
    }
    return el;
  }

  const KNOWN_KINDS = new Set([
    'button', 'image_button', 'button_ex', 'picture', 'static', 'caption', 'toolbar', 'toolbar_pro',
    'edit', 'multiline_edit', 'list', 'scroll', 'browser',
  ]);

  function documentUrl(c) {
    const doc = c.doc || {};
    const base = `${contentOrigin}/c/${contentToken}`;
    if (doc.source === 'html') return `${base}/doc/${c.key}/${doc.version}`;
    if (doc.source === 'file') {
      const path = String(doc.address).split('/').map(encodeURIComponent).join('/');
      return `${base}/files/${path}?v=${doc.version}`;
    }
    // Addresses outside the program are not fetched into the frame.
    return 'about:blank';
  }

  // The program keeps the sum of its scrolls since the document was set; the frame gets the rest.
  function applyScroll(parts) {
    if (!parts.loaded || parts.want === parts.applied) return;
    const dy = parts.want - parts.applied;
    parts.applied = parts.want;
    parts.frame.contentWindow?.postMessage({ glossa: 'scroll', dy }, contentOrigin);
  }

  function updateBrowser(el, c) {
    const parts = el._parts;
    el._rect = c.rect;
    const version = c.doc ? c.doc.version : 0;
    if (parts.version !== version) {
      parts.version = version;
      parts.loaded = false;
      parts.applied = 0;
      parts.frame.src = documentUrl(c);
    }
    parts.want = c.scroll || 0;
    applyScroll(parts);
  }

  // Messages from frames: only from the content origin, only from a frame of a browser control
  // (whose key is ours to know, not the message's to say), and only in the two known shapes.
  let modalShown = false;
  addEventListener('message', (e) => {
    if (e.origin !== contentOrigin || ended) return;
    let el = null;
    for (const candidate of controls.values()) {
      if (candidate.dataset.kind === 'browser' && candidate._parts.frame.contentWindow === e.source) {
        el = candidate;
        break;
      }
    }
    const m = e.data;
    if (!el || !el._rect || m === null || typeof m !== 'object' || Array.isArray(m)) return;
    const key = Number(el.dataset.key);
    if (m.glossa === 'link' && typeof m.href === 'string' && m.href.length <= 8192 && Object.keys(m).length === 2) {
      send({ type: 'link', key, href: m.href });
    } else if (m.glossa === 'pointer' && ['down', 'move', 'up'].includes(m.phase) && Number.isFinite(m.x) &&
               Number.isFinite(m.y) && Object.keys(m).length === 4) {
      // A dialog over the frame takes the real pointer; the frame cannot be under the finger then.
      if (modalShown) return;
      const [x, y, w, h] = el._rect;
      send({
        type: m.phase,
        x: x + Math.round(Math.min(Math.max(m.x, 0), w - 1)),
        y: y + Math.round(Math.min(Math.max(m.y, 0), h - 1)),
      });
    }
  });

  function updateEdit(el, c) {
    const field = el._parts.field;
    if (field.placeholder !== (c.tip || '')) field.placeholder = c.tip || '';
    field.disabled = !c.enabled;
    // A scene may still show text from before the user's latest keys: leave the field alone for
    // any text the page itself sent; only a text the program chose replaces what is there.
    if (c.text !== field._acked) {
      const at = field._pending.indexOf(c.text);
      if (at >= 0) {
        field._pending.splice(0, at + 1);
      } else if (field.value !== c.text) {
        const focused = document.activeElement === field;
        const caret = field.selectionStart;
        field._pending = [];
        field.value = c.text;
        if (focused) {
          const pos = Math.min(caret ?? c.text.length, c.text.length);
          field.setSelectionRange(pos, pos);
        }
      }
      field._acked = c.text;
    }
    // The program asks for the focus (to bring up the keyboard) by setting it.
    if (c.focus && !el._focus && document.activeElement !== field) field.focus({ preventScroll: true });
    el._focus = c.focus;
  }

  function updateList(el, c) {
    const ih = Math.max(1, c.item_height || 70);
    const top = c.top || 0;
    const height = c.rect[3];
    const first = Math.max(0, Math.floor(top / ih));
    const last = Math.min(c.items.length, Math.ceil((top + height) / ih));
    const rows = el._parts.rows;
    const kids = [];
    for (let i = first; i < last; i++) {
      const k = i - first;
      let row = rows[k];
      if (!row) {
        row = document.createElement('div');
        row.className = 'row';
        row._t = document.createElement('div');
        row._t.className = 't';
        row._s = document.createElement('div');
        row._s.className = 's';
        row.append(row._t, row._s);
        rows[k] = row;
      }
      const item = c.items[i];
      row.dataset.index = i;
      row.style.top = i * ih - top + 'px';
      row.style.height = ih + 'px';
      row.classList.toggle('sel', i === c.selected);
      setText(row._t, item.text);
      setText(row._s, item.second);
      row._s.hidden = !item.second;
      kids.push(row);
    }
    sync(el, kids);
  }

  function renderControl(c, origin, seen) {
    let el = controls.get(c.key);
    if (!el || el.dataset.kind !== c.kind) {
      el = buildControl(c);
      controls.set(c.key, el);
    }
    seen.add(c.key);
    el.dataset.id = c.id;
    place(el, c.rect, origin);
    el.classList.toggle('pressed', !!c.pressed);
    el.classList.toggle('disabled', !c.enabled);
    const font = fontFor(c.kind, c.rect[3]);
    const fontSize = font ? font + 'px' : '';
    if (el.style.fontSize !== fontSize) el.style.fontSize = fontSize;
    const parts = el._parts;
    switch (c.kind) {
      case 'image_button':
      case 'button_ex': {
        const showPressed = c.pressed && c.pressed_image;
        setImage(parts.normal, c.image);
        setImage(parts.pressed, c.pressed_image);
        parts.normal.hidden = !c.image || !!showPressed;
        parts.pressed.hidden = !showPressed;
        el.classList.toggle('with-image', !!c.image);
        setText(parts.label, c.text);
        break;
      }
      case 'picture':
        setImage(parts.img, c.image);
        setText(parts.label, c.image ? '' : c.text);
        break;
      case 'edit':
      case 'multiline_edit':
        updateEdit(el, c);
        break;
      case 'list':
        updateList(el, c);
        break;
      case 'browser':
        updateBrowser(el, c);
        break;
      default:
        setText(el, c.text);
        break;
    }
    return el;
  }

  // The card behind a message box's text and buttons, or behind the wait dialog's label.
  function dialogCard(win, w) {
    let card = win._card;
    if (!card) {
      card = win._card = document.createElement('div');
      card.className = 'dlg-card';
      if (w.class === 'MzWaitDlg') {
        card._spinner = document.createElement('div');
        card._spinner.className = 'spinner';
        card.append(card._spinner);
      }
    }
    const [wx, wy, ww] = w.rect;
    if (w.class === 'MzWaitDlg') {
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
      el.classList.toggle('msgbox', w.class === 'MzMessageBox');
      el.classList.toggle('waitdlg', w.class === 'MzWaitDlg');
      windows.set(w.handle, el);
    }
    seenWindows.add(w.handle);
    place(el, w.rect, origin);
    el.classList.toggle('modal', !!w.modal);
    const kids = [];
    const dialog = w.class === 'MzMessageBox' || w.class === 'MzWaitDlg';
    if (dialog) kids.push(dialogCard(el, w));
    const buttons = [];
    for (const c of w.controls) {
      const ctl = renderControl(c, w.rect, seenControls);
      if (c.kind === 'button') buttons.push(ctl);
      kids.push(ctl);
    }
    if (dialog) {
      buttons.forEach((b, i) => {
        b.style.borderBottomLeftRadius = i === 0 ? '18px' : '0';
        b.style.borderBottomRightRadius = i === buttons.length - 1 ? '18px' : '0';
      });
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
    for (const [key, el] of controls) {
      if (!seenControls.has(key)) controls.delete(key);
    }
    stage.dataset.version = scene.version;
  }

  // ---- The program's stream ----

  function end(title, text) {
    ended = true;
    document.getElementById('notice-title').textContent = title;
    document.getElementById('notice-text').textContent = text;
    notice.hidden = false;
    document.body.dataset.state = 'ended';
  }

  const events = new EventSource(`/events?token=${token}`);
  events.addEventListener('scene', (e) => {
    if (!ended) render(JSON.parse(e.data));
  });
  events.addEventListener('focus', () => {
    window.focus();
    device.classList.add('attention');
    setTimeout(() => device.classList.remove('attention'), 1200);
  });
  // The program's external browser: a new tab, for web addresses only.
  events.addEventListener('open', (e) => {
    let url;
    try {
      url = new URL(JSON.parse(e.data).url);
    } catch (err) {
      return;
    }
    if (url.protocol !== 'http:' && url.protocol !== 'https:') return;
    window.open(url.href, '_blank', 'noopener,noreferrer');
  });
  events.addEventListener('bye', (e) => {
    events.close();
    if (e.data === 'replaced') end('已在另一页面中打开', '此页面不再更新。');
    else end('程序已退出', '可以关闭此页面了。');
  });
  // A stream that breaks without a goodbye means the program is gone (it listens on loopback only).
  events.addEventListener('error', () => {
    events.close();
    if (!ended) end('程序已退出', '可以关闭此页面了。');
  });
})();
