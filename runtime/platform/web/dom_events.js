// The page side of the browser port: the user's input, queued as messages for the program to take,
// the program's wait for it, and the focus and stacking the program decides.
mergeInto(LibraryManager.library, {
  $QuenvoDomEvents: {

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
});
