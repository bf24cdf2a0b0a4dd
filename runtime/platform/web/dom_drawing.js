// The page side of the browser port: the view and the display scale, and the labels and pictures
// painted on canvases at the screen's pixels.
mergeInto(LibraryManager.library, {
  $QuenvoDomDrawing: {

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
  },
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
});
