// Draws the program's controls: one DOM element per control key, built once for its kind and
// updated in place, so that focus, caret and images survive a redraw.
//
// app.js creates the drawer with what it needs from the page (tokens, the content origin, the
// input channel) and asks it to render each control of the scene; the drawer owns the control
// elements and the messages of the browser controls' frames.
'use strict';

globalThis.GlossaControls = (ctx) => {
  const { token, contentOrigin, contentToken, send } = ctx;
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
  addEventListener('message', (e) => {
    if (e.origin !== contentOrigin || ctx.ended()) return;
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
      if (ctx.modalShown()) return;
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

  // Forgets the elements of controls that the latest scene no longer has.
  function prune(seen) {
    for (const key of controls.keys()) {
      if (!seen.has(key)) controls.delete(key);
    }
  }

  return { render: renderControl, prune, place, setText, sync };
};
