// The page side of the browser port: windows and controls made from the port's records and kept by
// handle, and what they hold (texts, selections).
mergeInto(LibraryManager.library, {
  $QuenvoDomCreation: {
    // Edit boxes and buttons are the page's own form fields: they take the focus and can be disabled.
    isField: function(entry) { return entry.control === 'editBox' || entry.control === 'button'; },
    // An edit box's selection. Older WebKit (Safari 16, WPE 2.38) moves the focus into a box
    // whose selection is set; Windows does not. A box without the focus keeps its selection here
    // until the program gives it the focus, and the port reads it from here meanwhile.
    select: function(entry, start, end) {
      if (document.activeElement === entry.el) {
        entry.selection = null;
        entry.el.setSelectionRange(start, end);
      } else {
        entry.selection = [start, end];
      }
    },
    controlsOf: function(window) {
      var controls = [];
      QuenvoDom.elements.forEach(function(entry) {
        if (entry.kind === 'control' && entry.window === window) controls.push(entry);
      });
      return controls;
    },
  },

  quenvo_dom_create_window__deps: ['$QuenvoDom'],
  quenvo_dom_create_window: function(handle, record) {
    var w = JSON.parse(UTF8ToString(record));
    var D = QuenvoDom, make = D.make;
    var el = make('div', 'qwindow');
    el.dataset.name = w.name;
    el.hidden = true;
    el.tabIndex = -1;
    el.setAttribute('role', w.dialog ? 'dialog' : 'region');
    el.setAttribute('aria-label', w.spokenName);
    el.style.left = w.left + 'px';
    el.style.top = w.top + 'px';
    el.style.width = w.width + 'px';
    el.style.height = w.height + 'px';
    el.style.borderWidth = w.frame + 'px';
    if (w.frame) el.classList.add('qframed');
    // The rounded shape is the window: a press beside its corners goes to what lies below.
    if (w.cornerRadius) el.style.clipPath = 'inset(0 round ' + w.cornerRadius + 'px)';
    var entry = {kind: 'window', el: el, title: w.title, timer: 0};
    if (w.caption) {
      var bar = make('div', 'qcaption', el);
      bar.style.height = w.caption + 'px';
      if (!w.toolCaption) {
        var icon = make('img', 'qicon', bar);
        icon.src = 'icon-16.png';
        icon.srcset = 'icon-16.png 1x, icon.png 2x';
        icon.alt = '';
        entry.titleEl = make('span', 'qtitle', bar);
        entry.titleEl.textContent = entry.title;
      } else {
        make('span', 'qtitle', bar);
      }
      if (w.closeBox) {
        var close = make('button', 'qclose', bar);
        close.tabIndex = -1;
        close.setAttribute('aria-label', '关闭');
        close.textContent = '\u2715';
        close.addEventListener('click', function() { D.push(['close', handle]); });
      }
      bar.addEventListener('pointerdown', function(event) {
        if (event.button !== 0 || event.target.closest('.qclose')) return;
        D.drag = {handle: handle, el: el, x: event.clientX, y: event.clientY,
                  left: parseInt(el.style.left, 10), top: parseInt(el.style.top, 10)};
      });
    }
    if (w.menuBar) {
      entry.menuBar = make('div', 'qmenubar', el);
      entry.menuBar.setAttribute('role', 'menubar');
      entry.menuBar.style.height = w.menuBar + 'px';
      entry.menuItems = new Map();
    }
    entry.client = make('div', 'qclient', el);
    entry.clientWidth = w.clientWidth;  // what Windows' frame leaves, worked out once on the C++ side
    entry.clientHeight = w.clientHeight;
    entry.client.style.background = D.css(w.background);
    D.screen.appendChild(el);
    D.elements.set(handle, entry);
    D.handles.set(el, handle);
  },

  quenvo_dom_add_menu_item__deps: ['$QuenvoDom'],
  quenvo_dom_add_menu_item: function(window, id, parent, caption, command, enabled, checked) {
    var D = QuenvoDom, entry = D.elements.get(window);
    if (!entry || !entry.menuBar) return;
    var into = parent ? entry.menuItems.get(parent).popup : entry.menuBar;
    var item = D.make('div', parent ? 'qmenuitem' : 'qbaritem', into);
    item.setAttribute('role', 'menuitem');
    item.textContent = D.text(caption);
    if (!enabled) item.setAttribute('aria-disabled', 'true');
    if (checked) item.setAttribute('aria-checked', 'true');
    var record = {item: item, popup: null};
    if (command < 0) {
      item.setAttribute('aria-haspopup', 'menu');
      record.popup = D.make('div', 'qpopup', parent ? item : entry.menuBar);
      record.popup.setAttribute('role', 'menu');
      record.popup.hidden = true;
      item.addEventListener('click', function(event) {
        if (event.target !== item || !enabled) return;
        var open = record.popup.hidden;
        D.closeMenus();
        record.popup.hidden = !open;
        record.popup.style.left = item.offsetLeft + 'px';
      });
    } else {
      item.addEventListener('click', function(event) {
        event.stopPropagation();
        D.closeMenus();
        if (enabled) D.push(['menu', window, command]);
      });
    }
    entry.menuItems.set(id, record);
  },

  quenvo_dom_create_control__deps: ['$QuenvoDom'],
  quenvo_dom_create_control: function(handle, window, record) {
    var c = JSON.parse(UTF8ToString(record));
    var D = QuenvoDom, owner = D.elements.get(window);
    if (!owner) return;
    var entry = {kind: 'control', window: window, control: c.kind, width: c.width, height: c.height,
                 text: c.text, font: c.fontWeight + ' ' + c.fontPx + 'px ' + D.fontFamily(c.fontFace),
                 fontPx: c.fontPx, textColour: c.textColour, background: c.background, align: c.align,
                 sunken: c.sunken, frames: [], frame: 0, timer: 0};
    var el;
    if (c.kind === 'editBox') {
      el = D.make('input', 'qedit');
      el.type = c.input === 'password' ? 'password' : 'text';
      el.value = entry.text;
      el.spellcheck = false;
      el.autocomplete = 'off';
      el.style.color = D.css(c.textColour);
      el.style.background = D.css(c.background);
      el.style.textAlign = c.align;
      if (!c.sunken) el.classList.add('qflat');
      el.readOnly = c.input === 'readOnly';
      if (c.digitsKeyboard || c.input === 'numbersOnly') el.inputMode = 'numeric';
      if (c.input === 'numbersOnly') {
        el.addEventListener('beforeinput', function(event) {
          if (event.data && /[^0-9]/.test(event.data)) event.preventDefault();
        });
      }
      if (c.maxLength > 0) el.maxLength = c.maxLength;
      el.addEventListener('input', function() { D.push(['contentChanged', handle]); });
    } else if (c.kind === 'button') {
      el = D.make('button', 'qbutton');
      el.type = 'button';
      el.textContent = entry.text;
      el.addEventListener('click', function() { D.push(['clicked', handle]); });
    } else {
      el = D.make('div', c.kind === 'label' ? 'qlabel' : 'qpicture');
      entry.canvas = D.make('canvas', '', el);
      entry.canvas.style.width = c.width + 'px';
      entry.canvas.style.height = c.height + 'px';
      if (c.kind === 'label') {
        entry.canvas.setAttribute('aria-hidden', 'true');
        entry.spoken = D.make('span', 'qspoken', el);
      } else {
        el.setAttribute('role', 'img');
      }
    }
    if (c.kind !== 'label' && c.spokenName) el.setAttribute('aria-label', c.spokenName);
    el.dataset.name = c.name;
    el.style.font = entry.font;
    el.style.left = c.left + 'px';
    el.style.top = c.top + 'px';
    el.style.width = c.width + 'px';
    el.style.height = c.height + 'px';
    el.hidden = !c.visible;
    if (D.isField(entry)) {
      el.disabled = !c.enabled;
      if (!c.takesFocus) el.tabIndex = -1;
    }
    entry.el = el;
    owner.client.appendChild(el);
    D.elements.set(handle, entry);
    D.handles.set(el, handle);
  },

  quenvo_dom_move_window__deps: ['$QuenvoDom'],
  quenvo_dom_move_window: function(handle, left, top) {
    var entry = QuenvoDom.elements.get(handle);
    if (!entry || entry.kind !== 'window') return;
    entry.el.style.left = left + 'px';
    entry.el.style.top = top + 'px';
  },
  quenvo_dom_show_window__deps: ['$QuenvoDom'],
  quenvo_dom_show_window: function(handle, shown) {
    var D = QuenvoDom, entry = D.elements.get(handle);
    if (!entry || entry.kind !== 'window') return;
    entry.el.hidden = !shown;
    D.controlsOf(handle).forEach(function(control) {
      if (control.control !== 'pictureBox') return;
      if (shown) D.play(control); else D.stop(control);
    });
  },

  quenvo_dom_destroy_window__deps: ['$QuenvoDom'],
  quenvo_dom_destroy_window: function(handle) {
    var D = QuenvoDom, entry = D.elements.get(handle);
    if (!entry || entry.kind !== 'window') return;
    D.controlsOf(handle).forEach(function(control) {
      D.stop(control);
      D.elements.forEach(function(other, key) { if (other === control) D.elements.delete(key); });
    });
    if (D.drag && D.drag.handle === handle) D.drag = null;
    entry.el.remove();
    D.elements.delete(handle);
  },

  quenvo_dom_set_enabled__deps: ['$QuenvoDom'],
  quenvo_dom_set_enabled: function(handle, enabled) {
    var entry = QuenvoDom.elements.get(handle);
    if (!entry) return;
    if (entry.kind === 'window') entry.el.inert = !enabled;
    else if (QuenvoDom.isField(entry)) entry.el.disabled = !enabled;
  },

  quenvo_dom_text_length__deps: ['$QuenvoDom'],
  quenvo_dom_text_length: function(handle) {
    var entry = QuenvoDom.elements.get(handle);
    if (!entry) return 0;
    if (entry.kind === 'window') return entry.title.length;
    return entry.control === 'editBox' ? entry.el.value.length : entry.text.length;
  },
  quenvo_dom_copy_text__deps: ['$QuenvoDom'],
  quenvo_dom_copy_text: function(handle, into, units) {
    var entry = QuenvoDom.elements.get(handle);
    if (!entry) return;
    var text = entry.kind === 'window' ? entry.title : entry.control === 'editBox' ? entry.el.value : entry.text;
    for (var i = 0; i < units && i < text.length; ++i) HEAPU16[(into >> 1) + i] = text.charCodeAt(i);
  },
  quenvo_dom_set_text__deps: ['$QuenvoDom'],
  quenvo_dom_set_text: function(handle, pointer) {
    var D = QuenvoDom, entry = D.elements.get(handle);
    if (!entry) return;
    var text = D.text(pointer);
    if (entry.kind === 'window') {
      entry.title = text;
      if (entry.titleEl) entry.titleEl.textContent = text;
    } else if (entry.control === 'editBox') {
      entry.el.value = text;
      D.select(entry, 0, 0);
    } else if (entry.control === 'button') {
      entry.text = text;
      entry.el.textContent = text;
    } else if (entry.control === 'label') {
      entry.text = text;
      D.paintLabel(entry);
    }
  },
  quenvo_dom_selection_start__deps: ['$QuenvoDom'],
  quenvo_dom_selection_start: function(handle) {
    var entry = QuenvoDom.elements.get(handle);
    if (!entry || entry.control !== 'editBox') return 0;
    return entry.selection ? entry.selection[0] : entry.el.selectionStart || 0;
  },
  quenvo_dom_selection_end__deps: ['$QuenvoDom'],
  quenvo_dom_selection_end: function(handle) {
    var entry = QuenvoDom.elements.get(handle);
    if (!entry || entry.control !== 'editBox') return 0;
    return entry.selection ? entry.selection[1] : entry.el.selectionEnd || 0;
  },
  quenvo_dom_set_selection__deps: ['$QuenvoDom'],
  quenvo_dom_set_selection: function(handle, start, end) {
    var entry = QuenvoDom.elements.get(handle);
    if (entry && entry.control === 'editBox') QuenvoDom.select(entry, start, end);
  },
});
