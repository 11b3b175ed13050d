// Draws the program's controls: one DOM element per control key, built once by the renderer of its
// role (the scene's "kind"; see ROLES) and updated in place, so that focus, caret and images survive
// a redraw. A new kind of control needs its renderer here and nothing else in the page.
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

  function labelFont(max) {
    return (h) => Math.max(12, Math.min(max, Math.round(h * 0.42)));
  }

  // ---- One renderer per role: build makes the element's parts once, update brings them to the
  // control's state; font (optional) gives the text size for the control's height. ----

  const textRenderer = (max) => ({
    font: max ? labelFont(max) : null,
    update(el, c) {
      setText(el, c.text);
    },
  });

  const imageButton = {
    font: labelFont(21),
    build(el) {
      // Both faces are loaded up front, so a press never waits for an image.
      const normal = newImage();
      const pressed = newImage();
      const label = document.createElement('span');
      label.className = 'label';
      el.append(normal, pressed, label);
      el._parts = { normal, pressed, label };
    },
    update(el, c) {
      const parts = el._parts;
      const showPressed = c.pressed && c.pressed_image;
      setImage(parts.normal, c.image);
      setImage(parts.pressed, c.pressed_image);
      parts.normal.hidden = !c.image || !!showPressed;
      parts.pressed.hidden = !showPressed;
      el.classList.toggle('with-image', !!c.image);
      setText(parts.label, c.text);
    },
  };

  const picture = {
    font: labelFont(21),
    build(el) {
      const img = newImage();
      const label = document.createElement('span');
      label.className = 'label';
      el.append(img, label);
      el._parts = { img, label };
    },
    update(el, c) {
      setImage(el._parts.img, c.image);
      setText(el._parts.label, c.image ? '' : c.text);
    },
  };

  const editRenderer = (multiline) => ({
    font: multiline ? null : labelFont(21),
    build(el, c) {
      const field = document.createElement(multiline ? 'textarea' : 'input');
      if (!multiline) field.type = 'text';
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
    },
    update: updateEdit,
  });

  const list = {
    build(el) {
      el._parts = { rows: [], bar: null };
    },
    update: updateList,
  };

  const browser = {
    build(el) {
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
    },
    update: updateBrowser,
  };

  const progress = {
    build(el) {
      const fill = document.createElement('div');
      fill.className = 'fill';
      el.append(fill);
      el._parts = { fill };
    },
    update(el, c) {
      const width = `${(100 * Math.min(Math.max(c.value || 0, 0), c.max || 1)) / (c.max || 1)}%`;
      if (el._parts.fill.style.width !== width) el._parts.fill.style.width = width;
      el.classList.toggle('running', !!c.running);
    },
  };

  const menu = {
    font: labelFont(21),
    build(el) {
      el._parts = { rows: [] };
    },
    update(el, c) {
      const rows = el._parts.rows;
      const h = Math.max(1, c.row_height || 64);
      const kids = c.items.map((item, i) => {
        let row = rows[i];
        if (!row) {
          row = rows[i] = document.createElement('div');
          row.className = 'item';
        }
        row.dataset.index = i;
        row.style.top = i * h + 'px';
        row.style.height = h + 'px';
        row.classList.toggle('pressed', i === c.pressed_row);
        row.classList.toggle('disabled', !item.enabled);
        setText(row, item.text);
        return row;
      });
      rows.length = kids.length;
      sync(el, kids);
    },
  };

  // Every role the program draws. A control of a role the page does not know shows its text.
  const ROLES = {
    button: textRenderer(21),
    image_button: imageButton,
    picture,
    static: textRenderer(null),
    caption: textRenderer(24),
    toolbar: textRenderer(21),
    edit: editRenderer(false),
    multiline_edit: editRenderer(true),
    list,
    browser,
    progress,
    menu,
  };
  const OTHER = textRenderer(21);

  function buildControl(c) {
    const el = document.createElement('div');
    const known = Object.hasOwn(ROLES, c.kind);
    el.className = 'ctl kind-' + (known ? c.kind : 'other');
    el.dataset.kind = c.kind;
    el.dataset.key = c.key;
    el._renderer = known ? ROLES[c.kind] : OTHER;
    if (el._renderer.build) el._renderer.build(el, c);
    return el;
  }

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
    field.readOnly = !!c.readonly;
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
    // The program asks for the focus (to bring up the keyboard) by setting it, and closes the
    // keyboard by clearing it.
    if (c.focus && !el._focus && document.activeElement !== field) field.focus({ preventScroll: true });
    if (!c.focus && el._focus && document.activeElement === field) field.blur();
    el._focus = c.focus;
  }

  // The scene carries only the rows in view, each with its offset from the first row's top.
  function updateList(el, c) {
    const top = c.top || 0;
    const parts = el._parts;
    const rows = parts.rows;
    const kids = [];
    c.rows.forEach((item, k) => {
      const i = c.first + k;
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
      row.dataset.index = i;
      row.style.top = item.y - top + 'px';
      row.style.height = item.h + 'px';
      row.classList.toggle('sel', i === c.selected);
      row.classList.toggle('header', !!item.header);
      setText(row._t, item.text);
      setText(row._s, item.second || '');
      row._s.hidden = !item.second;
      kids.push(row);
    });
    rows.length = kids.length;
    // A scroll thumb when the rows do not fit.
    const height = c.rect[3];
    if (c.total_height > height) {
      if (!parts.bar) {
        parts.bar = document.createElement('div');
        parts.bar.className = 'scrollbar';
      }
      const thumb = Math.max(24, Math.round((height * height) / c.total_height));
      parts.bar.style.height = thumb + 'px';
      parts.bar.style.top = Math.round(((height - thumb) * top) / (c.total_height - height)) + 'px';
      kids.push(parts.bar);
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
    const renderer = el._renderer;
    const fontSize = renderer.font ? renderer.font(c.rect[3]) + 'px' : '';
    if (el.style.fontSize !== fontSize) el.style.fontSize = fontSize;
    renderer.update(el, c);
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
