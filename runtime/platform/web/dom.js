// The page side of the browser port (see dom.h): the elements of every window and control, kept by
// handle; the user's input queued as messages for the program to take; the labels and pictures
// painted on canvases at the screen's pixels.
mergeInto(LibraryManager.library, {
  $QuenvoDom: {
    // Made in start(): emscripten writes this object out as source, where a Map would not survive.
    screen: null,
    elements: null,  // handle -> {kind, el, window, ...}
    handles: null,   // element -> handle
    queue: [],
    wakeUp: null,
    programFocus: false,  // the program moves the focus: not the user's doing
    activeWindow: 0,
    ratio: 1,             // screen pixels per program pixel, as the port sets it
    scale: 1,             // page pixels per program pixel: a touch screen's display scale
    boxOpen: false,
    drag: null,

    messageKinds: {},  // the port's number for each input message, by name
    edgeColours: [],   // the sunken edge's, as the port gives them

    // message: the input message's name, then its fields.
    push: function(message) {
      var kind = QuenvoDom.messageKinds[message[0]];
      if (kind === undefined) throw new Error('the port names no input message ' + message[0]);
      message[0] = kind;
      QuenvoDom.queue.push(message);
      QuenvoDom.wake();
    },
    wake: function() {
      var wakeUp = QuenvoDom.wakeUp;
      if (wakeUp) {
        QuenvoDom.wakeUp = null;
        QuenvoDom.resume(wakeUp);
      }
    },
    // The program goes on inside the browser's event handler. Its end comes back as the exit
    // status emscripten throws to leave the program's stack: the normal end, as emscripten's own
    // callbacks take it, not an error of the page.
    resume: function(wakeUp) {
      try {
        wakeUp();
      } catch (e) {
        if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
      }
    },
    css: function(colour) {
      return '#' + ('00000' + (colour >>> 0).toString(16)).slice(-6);
    },
    text: function(pointer) {
      return pointer ? UTF16ToString(pointer) : '';
    },
    // A face the definitions name, in front of the CJK faces every system has one of.
    fontFamily: function(face) {
      // Few names: each the system lacks costs a font lookup; the page's language makes the
      // browser's sans-serif a Chinese one.
      var stand = {'宋体': 'SimSun', '新宋体': 'NSimSun', '黑体': 'SimHei'};
      var families = [];
      if (face) families.push('"' + face + '"');
      if (stand[face]) families.push(stand[face]);
      families.push('sans-serif');
      return families.join(', ');
    },
    make: function(tag, className, parent) {
      var el = document.createElement(tag);
      if (className) el.className = className;
      if (parent) parent.appendChild(el);
      return el;
    },
    windowOf: function(el) {
      var top = el && el.closest ? el.closest('.qwindow') : null;
      return top ? (QuenvoDom.handles.get(top) || 0) : 0;
    },
    closeMenus: function() {
      document.querySelectorAll('.qpopup').forEach(function(popup) { popup.hidden = true; });
    },

    start: function() {
      var screen = document.getElementById('screen');
      if (!screen) {
        screen = QuenvoDom.make('div', '', document.body);
        screen.id = 'screen';
      }
      QuenvoDom.screen = screen;
      QuenvoDom.elements = new Map();
      QuenvoDom.handles = new WeakMap();
      QuenvoDom.watchRatio();
      // The visual viewport is what a person sees: it shrinks for an on-screen keyboard, which
      // leaves the layout viewport as it is, and follows the window's size otherwise.
      var seen = window.visualViewport || window;
      seen.addEventListener('resize', function() { QuenvoDom.push(['viewChanged', 0]); });
      if (window.visualViewport) window.visualViewport.addEventListener('scroll', function() { QuenvoDom.placeScreen(); });
      document.addEventListener('keydown', QuenvoDom.onKey, true);
      screen.addEventListener('mousedown', QuenvoDom.onMouseDown, true);
      screen.addEventListener('focusin', QuenvoDom.onFocusIn, true);
      document.addEventListener('pointermove', QuenvoDom.onDragMove);
      document.addEventListener('pointerup', QuenvoDom.onDragEnd);
      document.addEventListener('mousedown', function(event) {
        if (!event.target.closest || !event.target.closest('.qmenubar')) QuenvoDom.closeMenus();
      });
    },

    // The part of the page a person sees, in page pixels: the visual viewport, which an on-screen
    // keyboard shrinks (iPadOS; Android's Chrome since 108), and which the browser may pan to show
    // the box typed in. Pinch zooming shrinks it too; that is the person looking closer, so the
    // view is then taken at the page's own zoom and left where it is.
    visibleView: function() {
      var page = document.documentElement, v = window.visualViewport;
      if (!v) return {left: 0, top: 0, width: page.clientWidth, height: page.clientHeight};
      var zoomed = v.scale > 1.01;
      return {left: zoomed ? 0 : v.offsetLeft, top: zoomed ? 0 : v.offsetTop,
              width: Math.min(page.clientWidth, Math.round(v.width * v.scale)),
              height: Math.min(page.clientHeight, Math.round(v.height * v.scale))};
    },
    // The screen covers the visible view, in program pixels drawn at the display scale.
    placeScreen: function() {
      var D = QuenvoDom, style = D.screen.style, view = D.visibleView(), scale = D.scale || 1;
      style.left = view.left + 'px';
      style.top = view.top + 'px';
      style.right = style.bottom = 'auto';
      style.width = (view.width / scale) + 'px';
      style.height = (view.height / scale) + 'px';
      style.transformOrigin = '0 0';
      style.transform = scale !== 1 ? 'scale(' + scale + ')' : '';
    },

    // The screen's pixels per page pixel change with the zoom and on a monitor of another scale:
    // the port paints its canvases again.
    watchRatio: function() {
      var query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      query.addEventListener('change', function() {
        QuenvoDom.push(['scaleChanged', 0]);
        QuenvoDom.watchRatio();
      }, {once: true});
    },

    // Tab, Enter and Esc are the program's: the browser's own handling of them (moving the focus
    // through the page, clicking a focused button) never runs. An input method's Enter, which
    // ends a composition, stays the input method's.
    onKey: function(event) {
      var keys = {'Tab': 0, 'Enter': 1, 'NumpadEnter': 1, 'Escape': 2};
      if (event.isComposing || event.keyCode === 229 || !(event.key in keys)) return;
      if (QuenvoDom.boxOpen || !QuenvoDom.screen.contains(event.target) && event.target !== document.body) return;
      // Keys the page itself gets (its focus lost to a press beside every window) go to the
      // active window, which keeps the keyboard as it does on Windows.
      var window = QuenvoDom.windowOf(event.target) || QuenvoDom.activeWindow;
      if (!window) return;
      event.preventDefault();
      QuenvoDom.closeMenus();
      QuenvoDom.push(['key', window, keys[event.key], event.shiftKey ? 1 : 0, event.ctrlKey ? 1 : 0,
                      event.altKey ? 1 : 0, event.repeat ? 1 : 0]);
    },
    // A press in a window activates it; a press on what takes no focus leaves the focus where it
    // is, as on Windows.
    onMouseDown: function(event) {
      var window = QuenvoDom.windowOf(event.target);
      if (!window) {
        event.preventDefault();  // the screen's background takes no focus
        return;
      }
      if (window !== QuenvoDom.activeWindow) QuenvoDom.push(['activate', window]);
      var focusable = event.target.closest('input, button');
      if (!focusable || focusable.classList.contains('qclose')) event.preventDefault();
    },
    onFocusIn: function(event) {
      if (QuenvoDom.programFocus) return;
      var handle = QuenvoDom.handles.get(event.target);
      var entry = handle && QuenvoDom.elements.get(handle);
      // The user's click placed the caret: a selection kept for the box gives way to it.
      if (entry) entry.selection = null;
      if (entry && entry.kind === 'control') QuenvoDom.push(['focused', handle]);
    },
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
    onDragMove: function(event) {
      var drag = QuenvoDom.drag;
      if (!drag) return;
      drag.el.style.left = Math.round(drag.left + (event.clientX - drag.x) / QuenvoDom.scale) + 'px';
      drag.el.style.top = Math.round(drag.top + (event.clientY - drag.y) / QuenvoDom.scale) + 'px';
    },
    onDragEnd: function() {
      var drag = QuenvoDom.drag;
      if (!drag) return;
      QuenvoDom.drag = null;
      var left = parseInt(drag.el.style.left, 10), top = parseInt(drag.el.style.top, 10);
      if (left !== drag.left || top !== drag.top) QuenvoDom.push(['moved', drag.handle, left, top]);
    },

    paintLabel: function(entry) {
      var canvas = entry.canvas, ratio = QuenvoDom.ratio;
      var width = entry.width, height = entry.height, edge = entry.sunken ? 2 : 0;
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      var context = canvas.getContext('2d');
      context.setTransform(1, 0, 0, 1, 0, 0);
      QuenvoDom.paintEdge(context, canvas, edge);
      var left = Math.round(edge * ratio), top = Math.round(edge * ratio);
      var innerWidth = canvas.width - 2 * left, innerHeight = canvas.height - 2 * top;
      if (entry.rows && entry.rows.length) {
        for (var row = 0; row < innerHeight; ++row) {
          context.fillStyle = QuenvoDom.css(entry.rows[Math.min(row, entry.rows.length - 1)]);
          context.fillRect(left, top + row, innerWidth, 1);
        }
      } else {
        context.fillStyle = QuenvoDom.css(entry.background);
        context.fillRect(left, top, innerWidth, innerHeight);
      }
      context.save();
      context.beginPath();
      context.rect(left, top, innerWidth, innerHeight);
      context.clip();
      context.scale(ratio, ratio);
      context.font = entry.font;
      var clientWidth = width - 2 * edge, clientHeight = height - 2 * edge;
      var lines = QuenvoDom.lines(context, entry.text, entry.wordWrap ? clientWidth : 0);
      var lineHeight = Math.round(entry.fontPx * 7 / 6);
      var total = lines.length * lineHeight;
      var y = entry.vertical === 1 ? (clientHeight - total) / 2 : entry.vertical === 2 ? clientHeight - total : 0;
      context.textBaseline = 'middle';
      context.textAlign = entry.align;
      var x = entry.align === 'center' ? clientWidth / 2 : entry.align === 'right' ? clientWidth : 0;
      var passes = entry.dropShadow ? [[2, '#000000'], [0, QuenvoDom.css(entry.textColour)]]
                                    : [[0, QuenvoDom.css(entry.textColour)]];
      passes.forEach(function(pass) {
        context.fillStyle = pass[1];
        lines.forEach(function(line, i) {
          context.fillText(line, edge + x + pass[0], edge + y + lineHeight * (i + 0.5) + pass[0]);
        });
      });
      context.restore();
      entry.spoken.textContent = entry.text.replace(/\s+/g, ' ').trim();
    },
    // Lines at CR LF (or a lone LF); with a width, each is broken where the next word would not
    // fit, and a word wider than the line between its characters.
    lines: function(context, text, width) {
      var result = [];
      text.split(/\r?\n/).forEach(function(paragraph) {
        if (!width) return result.push(paragraph);
        var line = '';
        var tokens = paragraph.match(/[\x21-\x7e]+|\s+|[^\s\x21-\x7e]/g) || [''];
        tokens.forEach(function(token) {
          if (context.measureText(line + token).width <= width || line === '') {
            line += token;
            while (context.measureText(line).width > width && line.length > 1) {
              var cut = line.length - 1;
              while (cut > 1 && context.measureText(line.slice(0, cut)).width > width) --cut;
              result.push(line.slice(0, cut));
              line = line.slice(cut);
            }
            return;
          }
          result.push(line.replace(/\s+$/, ''));
          line = token.trim() ? token : '';
        });
        result.push(line);
      });
      return result;
    },
    // The 2-pixel sunken edge of Windows' static controls, at the screen's pixels.
    paintEdge: function(context, canvas, edge) {
      if (!edge) return;
      var ratio = QuenvoDom.ratio, one = Math.max(1, Math.round(ratio));
      var w = canvas.width, h = canvas.height;
      var ring = function(inset, topLeft, bottomRight) {
        var o = inset * one;
        context.fillStyle = topLeft;
        context.fillRect(o, o, w - 2 * o - one, one);
        context.fillRect(o, o, one, h - 2 * o - one);
        context.fillStyle = bottomRight;
        context.fillRect(o, h - o - one, w - 2 * o, one);
        context.fillRect(w - o - one, o, one, h - 2 * o);
      };
      var colours = QuenvoDom.edgeColours;
      ring(0, colours[0], colours[1]);
      ring(1, colours[2], colours[3]);
    },
    paintPicture: function(entry) {
      var canvas = entry.canvas, ratio = QuenvoDom.ratio;
      canvas.width = Math.round(entry.width * ratio);
      canvas.height = Math.round(entry.height * ratio);
      var context = canvas.getContext('2d');
      var edge = Math.round((entry.sunken ? 2 : 0) * ratio);
      entry.context = context;
      entry.inset = edge;
      QuenvoDom.paintEdge(context, canvas, entry.sunken ? 2 : 0);
      context.fillStyle = QuenvoDom.css(entry.background);
      context.fillRect(edge, edge, canvas.width - 2 * edge, canvas.height - 2 * edge);
      var frame = entry.frames[entry.frame];
      if (!frame) return;
      context.save();
      context.beginPath();
      context.rect(edge, edge, canvas.width - 2 * edge, canvas.height - 2 * edge);
      context.clip();
      if (entry.tiled) {
        context.fillStyle = context.createPattern(frame.canvas, 'repeat');
        context.fillRect(edge, edge, canvas.width - 2 * edge, canvas.height - 2 * edge);
      } else {
        context.drawImage(frame.canvas, edge, edge);
      }
      context.restore();
    },
    // Animations play while their window is on the page, each frame after its own delay.
    play: function(entry) {
      QuenvoDom.stop(entry);
      if (entry.frames.length < 2) return;
      if (QuenvoDom.playComposited(entry)) return;
      // Later frames cover the same place, opaque over the box's background already: each is
      // drawn alone, the least work a frame can be.
      var next = function() {
        entry.frame = (entry.frame + 1) % entry.frames.length;
        var frame = entry.frames[entry.frame].canvas, room = entry.canvas.width - 2 * entry.inset;
        if (entry.tiled || frame.width > room || frame.height > entry.canvas.height - 2 * entry.inset)
          QuenvoDom.paintPicture(entry);
        else
          entry.context.drawImage(frame, entry.inset, entry.inset);
        entry.timer = setTimeout(next, QuenvoDom.frameDelay(entry.frames[entry.frame]));
      };
      entry.frame = 0;
      QuenvoDom.paintPicture(entry);
      entry.timer = setTimeout(next, QuenvoDom.frameDelay(entry.frames[0]));
    },
    // A frame's delay, at least 10 ms: a frame of no delay must not spin the timer.
    frameDelay: function(frame) { return Math.max(frame.delay, 10); },
    stop: function(entry) {
      if (entry.timer) clearTimeout(entry.timer);
      entry.timer = 0;
      if (entry.animation) entry.animation.cancel();
      entry.animation = null;
    },
    // Frames of one size that fit the box are laid one below the other in one canvas, shown through
    // a window of one frame and moved by a stepped transform animation at the frames' delays: the
    // browser's compositor plays it, and the page's own thread does nothing between frames.
    playComposited: function(entry) {
      var ratio = QuenvoDom.ratio, frames = entry.frames, first = frames[0].canvas;
      var fits = !entry.tiled && first.width <= entry.canvas.width - 2 * entry.inset &&
                 first.height <= entry.canvas.height - 2 * entry.inset &&
                 frames.every(function(f) { return f.canvas.width === first.width && f.canvas.height === first.height; });
      if (!fits || !entry.el.animate) return false;
      var height = first.height / ratio;
      if (!entry.strip) {
        var view = QuenvoDom.make('div', 'qframes', entry.el);
        view.style.left = view.style.top = (entry.inset / ratio) + 'px';
        view.style.width = (first.width / ratio) + 'px';
        view.style.height = height + 'px';
        entry.strip = QuenvoDom.make('canvas', '', view);
        entry.strip.width = first.width;
        entry.strip.height = first.height * frames.length;
        entry.strip.style.width = (first.width / ratio) + 'px';
        entry.strip.style.height = (height * frames.length) + 'px';
        var context = entry.strip.getContext('2d');
        frames.forEach(function(f, k) { context.drawImage(f.canvas, 0, k * first.height); });
      }
      var total = 0;
      frames.forEach(function(f) { total += QuenvoDom.frameDelay(f); });
      var keyframes = [], at = 0;
      frames.forEach(function(f, k) {
        keyframes.push({offset: at / total, transform: 'translateY(' + (-k * height) + 'px)', easing: 'step-end'});
        at += QuenvoDom.frameDelay(f);
      });
      keyframes.push({offset: 1, transform: 'translateY(' + (-(frames.length - 1) * height) + 'px)'});
      entry.animation = entry.strip.animate(keyframes, {duration: total, iterations: Infinity});
      return true;
    },
    pixels: function(rgba, width, height) {
      var canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      var image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height);
      canvas.getContext('2d').putImageData(image, 0, 0);
      return canvas;
    },
    controlsOf: function(window) {
      var controls = [];
      QuenvoDom.elements.forEach(function(entry) {
        if (entry.kind === 'control' && entry.window === window) controls.push(entry);
      });
      return controls;
    },
  },

  quenvo_dom_start__deps: ['$QuenvoDom'],
  quenvo_dom_start: function() { QuenvoDom.start(); },
  quenvo_dom_set_edge_colours__deps: ['$QuenvoDom'],
  quenvo_dom_set_edge_colours: function(outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight) {
    var D = QuenvoDom, style = document.documentElement.style;
    D.edgeColours = [outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight].map(D.css);
    ['--edge-outer-top-left', '--edge-outer-bottom-right', '--edge-inner-top-left', '--edge-inner-bottom-right']
      .forEach(function(name, i) { style.setProperty(name, D.edgeColours[i]); });
  },
  quenvo_dom_name_message__deps: ['$QuenvoDom'],
  quenvo_dom_name_message: function(name, kind) { QuenvoDom.messageKinds[UTF8ToString(name)] = kind; },
  quenvo_dom_screen_width__deps: ['$QuenvoDom'],
  quenvo_dom_screen_width: function() { return QuenvoDom.screen.clientWidth; },
  quenvo_dom_screen_height__deps: ['$QuenvoDom'],
  quenvo_dom_screen_height: function() { return QuenvoDom.screen.clientHeight; },
  quenvo_dom_pixel_ratio__deps: ['$QuenvoDom'],
  quenvo_dom_pixel_ratio: function() { return Math.min(Math.max(window.devicePixelRatio || 1, 0.25), 4); },
  quenvo_dom_view_width__deps: ['$QuenvoDom'],
  quenvo_dom_view_width: function() { return QuenvoDom.visibleView().width; },
  quenvo_dom_view_height__deps: ['$QuenvoDom'],
  quenvo_dom_view_height: function() { return QuenvoDom.visibleView().height; },
  quenvo_dom_pointer_coarse: function() { return matchMedia('(pointer: coarse)').matches ? 1 : 0; },
  quenvo_dom_set_scale__deps: ['$QuenvoDom'],
  quenvo_dom_set_scale: function(scale, ratio) {
    var D = QuenvoDom;
    D.scale = scale;
    D.ratio = ratio;
    D.placeScreen();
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

  quenvo_dom_set_background__deps: ['$QuenvoDom'],
  quenvo_dom_set_background: function(window, rgba, width, height, tiled) {
    var D = QuenvoDom, entry = D.elements.get(window);
    if (!entry) return;
    var canvas = D.make('canvas', 'qbackground', null);
    canvas.setAttribute('aria-hidden', 'true');
    if (entry.backgroundCanvas) entry.backgroundCanvas.remove();
    entry.backgroundCanvas = canvas;
    canvas.width = Math.round(entry.clientWidth * D.ratio);
    canvas.height = Math.round(entry.clientHeight * D.ratio);
    // Copied straight in, tile by tile: no second canvas, no pattern to rasterize.
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height);
    var context = canvas.getContext('2d');
    for (var y = 0; y < (tiled ? canvas.height : 1); y += height)
      for (var x = 0; x < (tiled ? canvas.width : 1); x += width) context.putImageData(image, x, y);
    entry.client.insertBefore(canvas, entry.client.firstChild);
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

  quenvo_dom_set_label_look__deps: ['$QuenvoDom'],
  quenvo_dom_set_label_look: function(handle, rowColours, rows, vertical, dropShadow, wordWrap) {
    var entry = QuenvoDom.elements.get(handle);
    if (!entry) return;
    entry.rows = Array.from(HEAP32.subarray(rowColours >> 2, (rowColours >> 2) + rows));
    entry.vertical = vertical;
    entry.dropShadow = !!dropShadow;
    entry.wordWrap = !!wordWrap;
    QuenvoDom.paintLabel(entry);
  },

  quenvo_dom_add_picture_frame__deps: ['$QuenvoDom'],
  quenvo_dom_add_picture_frame: function(handle, rgba, width, height, delayMs, tiled) {
    var D = QuenvoDom, entry = D.elements.get(handle);
    if (!entry) return;
    entry.frames.push({canvas: D.pixels(rgba, width, height), delay: delayMs});
    entry.tiled = !!tiled;
    if (entry.frames.length === 1) D.paintPicture(entry);
  },

  quenvo_dom_clear_picture__deps: ['$QuenvoDom'],
  quenvo_dom_clear_picture: function(handle) {
    var D = QuenvoDom, entry = D.elements.get(handle);
    if (!entry || !entry.frames) return;
    D.stop(entry);
    if (entry.strip) entry.strip.parentNode.remove();
    entry.strip = null;
    entry.frames = [];
    entry.frame = 0;
  },
  quenvo_dom_play_picture__deps: ['$QuenvoDom'],
  quenvo_dom_play_picture: function(handle) {
    var D = QuenvoDom, entry = D.elements.get(handle), owner = entry && D.elements.get(entry.window);
    if (owner && !owner.el.hidden) D.play(entry);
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

  quenvo_dom_stack__deps: ['$QuenvoDom'],
  quenvo_dom_stack: function(handles, count, active) {
    var D = QuenvoDom;
    for (var i = 0; i < count; ++i) {
      var entry = D.elements.get(HEAP32[(handles >> 2) + i]);
      if (entry) entry.el.style.zIndex = String(10 + count - i);
    }
    D.elements.forEach(function(entry, handle) {
      if (entry.kind === 'window') entry.el.classList.toggle('qactive', handle === active);
    });
    D.activeWindow = active;
  },

  quenvo_dom_focus__deps: ['$QuenvoDom'],
  quenvo_dom_focus: function(handle) {
    var D = QuenvoDom, entry = D.elements.get(handle);
    if (!entry || (entry.kind === 'control' && !D.isField(entry))) return;
    D.programFocus = true;
    try {
      entry.el.focus({preventScroll: true});
      if (entry.selection) D.select(entry, entry.selection[0], entry.selection[1]);
    } finally {
      D.programFocus = false;
    }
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

  quenvo_dom_peek__deps: ['$QuenvoDom'],
  quenvo_dom_peek: function() { return QuenvoDom.queue.length ? QuenvoDom.queue[0][0] : 0; },
  quenvo_dom_take__deps: ['$QuenvoDom'],
  quenvo_dom_take: function(fields) {
    var message = QuenvoDom.queue.shift();
    if (!message) return 0;
    for (var i = 1; i < message.length && i <= 6; ++i) HEAP32[(fields >> 2) + i - 1] = message[i];
    return message[0];
  },
  quenvo_dom_wait__deps: ['$QuenvoDom'],
  // The caller looked for what it waits for just before; nothing can arrive in between, as the
  // page runs one thing at a time.
  quenvo_dom_wait: function() {
    return Asyncify.handleSleep(function(wakeUp) { QuenvoDom.wakeUp = wakeUp; });
  },

  // Windows' message box for the fatal report: over every window, which takes no input meanwhile;
  // OK, the close box, Enter, Space and Esc answer it.
  quenvo_dom_message_box__deps: ['$QuenvoDom'],
  quenvo_dom_message_box: function(caption, text) {
    var D = QuenvoDom, make = D.make;
    D.boxOpen = true;
    D.screen.inert = true;
    var layer = document.getElementById('dialogs') || make('div', '', document.body);
    layer.id = 'dialogs';
    var box = make('div', 'qwindow qframed qactive qmessagebox', layer);
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-label', D.text(caption));
    var bar = make('div', 'qcaption', box);
    make('span', 'qtitle', bar).textContent = D.text(caption);
    var close = make('button', 'qclose', bar);
    close.tabIndex = -1;
    close.setAttribute('aria-label', '关闭');
    close.textContent = '\u2715';
    var body = make('div', 'qboxbody', box);
    make('div', 'qerroricon', body).setAttribute('aria-hidden', 'true');
    var message = make('div', 'qboxtext', body);
    message.textContent = D.text(text);
    var buttons = make('div', 'qboxbuttons', box);
    var ok = make('button', 'qbutton', buttons);
    ok.type = 'button';
    ok.textContent = '确定';
    var answer = function() {
      box.remove();
      D.screen.inert = false;
      D.boxOpen = false;
      D.wake();
    };
    ok.addEventListener('click', answer);
    close.addEventListener('click', answer);
    box.addEventListener('keydown', function(event) {
      if (event.key === 'Enter' || event.key === 'Escape') {
        event.preventDefault();
        answer();
      }
    });
    ok.focus();
  },
  quenvo_dom_message_box_open__deps: ['$QuenvoDom'],
  quenvo_dom_message_box_open: function() { return QuenvoDom.boxOpen ? 1 : 0; },

  // The page says the program has ended, with its exit code, and offers to start it again.
  quenvo_dom_end__deps: ['$QuenvoDom'],
  quenvo_dom_end: function(exitCode) {
    var D = QuenvoDom;
    D.elements.forEach(function(entry) { D.stop(entry); });
    D.elements.clear();
    if (D.screen) D.screen.replaceChildren();
    document.body.dataset.exitCode = String(exitCode);
    if (Module['onProgramEnd']) Module['onProgramEnd'](exitCode);
  },
});
