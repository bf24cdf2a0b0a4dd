// The page side of the browser port (see dom.h), its start and end: the state every part shares,
// kept in QuenvoDom, which takes in the methods of the other parts (dom_events.js, dom_creation.js,
// dom_drawing.js) when the page loads; the fatal report's message box; the page's word that the
// program has ended.
mergeInto(LibraryManager.library, {
  $QuenvoDom__deps: ['$QuenvoDomEvents', '$QuenvoDomCreation', '$QuenvoDomDrawing'],
  $QuenvoDom__postset: 'Object.assign(QuenvoDom, QuenvoDomEvents, QuenvoDomCreation, QuenvoDomDrawing);',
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
