// The page's side of the canvas host (host/web/page.h is its C++ face), run inside the
// module's factory before the program starts.
//
// The page passes in: canvas, arguments, desktop ({width, height, data} RGBA), scale
// (whole screen pixels to device pixels), onExit(status), print, printErr. The glue
// listens to the keyboard on window while a run is active and to the mouse on the
// canvas, queues what it hears for the program's next wait, and wakes that wait. It
// keeps control.ini in localStorage under "spiegelflug:control.ini", the file's bytes
// as a binary string (one char code 0..255 per byte).
(function () {
  'use strict';
  var profileKey = 'spiegelflug:control.ini';
  var profilePath = '/windows/control.ini';
  var canvas = Module['canvas'];
  var context = null;
  var picture = null;  // the screen's RGBA picture: {address, width, height}
  var pictureData = null;  // an ImageData over it, made anew when the memory grows
  var queue = [];
  var wakeUp = null;  // ends the wait in progress
  var listening = false;
  var storedProfile = null;  // the bytes last read from or written to the storage
  var profileReadable = true;
  var exitCalled = false;
  // A zero wait is a task of its own through a message port: a timer of 0 ms is held
  // back to 4 ms once timers nest, which would slow a virtual-clock run by half. Open
  // only while a run is (an open port keeps the module alive).
  var yieldPort = null;

  function wake() {
    if (wakeUp) {
      var resume = wakeUp;
      wakeUp = null;
      resume();
    }
  }

  function storage() {
    return typeof localStorage === 'undefined' ? null : localStorage;
  }

  function bytesToBinaryString(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return text;
  }

  function onKey(event) {
    // Keys an input method is composing belong to it.
    if (event.isComposing || event.key === 'Process') return;
    event.preventDefault();
    queue.push({
      kind: event.type === 'keydown' ? 0 : 1, button: 0, x: 0, y: 0,
      shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey,
      altGraph: !!(event.getModifierState && event.getModifierState('AltGraph')),
      key: event.key || '', code: event.code || ''
    });
    wake();
  }

  // The event's place in screen pixels; the canvas may be shown at any CSS size.
  function position(event) {
    var box = canvas.getBoundingClientRect();
    var x = box.width > 0 ? Math.floor((event.clientX - box.left) * canvas.width / box.width) : 0;
    var y = box.height > 0 ? Math.floor((event.clientY - box.top) * canvas.height / box.height) : 0;
    return [Math.min(Math.max(x, 0), canvas.width - 1), Math.min(Math.max(y, 0), canvas.height - 1)];
  }

  function onMouse(event) {
    var kind = event.type === 'mousemove' ? 2 : event.type === 'mousedown' ? 3 : 4;
    if (kind !== 2) event.preventDefault();
    var at = position(event);
    queue.push({
      kind: kind, button: event.button, x: at[0], y: at[1],
      shift: event.shiftKey, ctrl: event.ctrlKey, alt: event.altKey, altGraph: false,
      key: '', code: ''
    });
    wake();
  }

  function noMenu(event) { event.preventDefault(); }

  function listen(on) {
    if (on === listening) return;
    listening = on;
    var change = on ? 'addEventListener' : 'removeEventListener';
    window[change]('keydown', onKey, true);
    window[change]('keyup', onKey, true);
    canvas[change]('mousemove', onMouse);
    canvas[change]('mousedown', onMouse);
    canvas[change]('mouseup', onMouse);
    canvas[change]('contextmenu', noMenu);
  }

  function writeString(text, address, size) {
    stringToUTF8(text.length > size ? text.slice(0, size) : text, address, size);
  }

  // control.ini from the storage into the program's Windows folder, before main.
  function loadProfile() {
    FS.mkdirTree('/windows');
    var text = null;
    try {
      var store = storage();
      text = store ? store.getItem(profileKey) : null;
    } catch (refused) {
      // The program refuses to start: without its settings a password would be lost.
      profileReadable = false;
      return;
    }
    storedProfile = text;
    if (text !== null) {
      var bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xFF;
      FS.writeFile(profilePath, bytes);
    }
    // A storage that takes no writes (a browser that gives the page none) makes the
    // folder read-only: the program's profile writes then fail, and its dialogs say so,
    // instead of settings and a password that seem kept and are gone at the next visit.
    if (!storageWritable(text)) FS.chmod('/windows', 0x16D);  // r-x r-x r-x
  }

  function storageWritable(text) {
    try {
      var store = storage();
      if (text !== null) {
        store.setItem(profileKey, text);
      } else {
        store.setItem(profileKey, '');
        store.removeItem(profileKey);
      }
      return true;
    } catch (refused) {
      return false;
    }
  }

  function storeProfile() {
    var bytes;
    try {
      bytes = FS.readFile(profilePath);
    } catch (missing) {
      return;
    }
    var text = bytesToBinaryString(bytes);
    if (text === storedProfile) return;
    try {
      storage().setItem(profileKey, text);
      storedProfile = text;
    } catch (refused) {
      err('spiegelflug: the settings cannot be kept in the browser\'s storage: ' + refused);
    }
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], [loadProfile]);

  Module['builtinDesktop'] = function (width, height) {
    var address = Module['_spiegelflug_builtin_desktop'](width, height);
    if (!address) throw new RangeError('no desktop of ' + width + 'x' + height);
    var data = new Uint8ClampedArray(HEAPU8.subarray(address, address + width * height * 4));
    Module['_free'](address);
    return { width: width, height: height, data: data };
  };

  Module['spiegelflugPage'] = {
    start: function (width, height, address) {
      picture = { address: address, width: width, height: height };
      canvas.width = width;
      canvas.height = height;
      var ratio = window.devicePixelRatio || 1;
      var scale = Math.max(1, Math.floor(Module['scale'] || Math.round(ratio) || 1));
      canvas.style.width = (width * scale / ratio) + 'px';
      canvas.style.height = (height * scale / ratio) + 'px';
      canvas.style.imageRendering = 'pixelated';
      context = canvas.getContext('2d', { alpha: false });
      if (typeof MessageChannel !== 'undefined') {
        yieldPort = new MessageChannel();
        yieldPort.port1.onmessage = wake;
      }
      listen(true);
    },
    nextEvent: function (address) {
      var event = queue.shift();
      if (!event) return 0;
      var words = address >> 2;
      HEAP32[words] = event.kind;
      HEAP32[words + 1] = event.button;
      HEAP32[words + 2] = event.x;
      HEAP32[words + 3] = event.y;
      HEAP32[words + 4] = event.shift ? 1 : 0;
      HEAP32[words + 5] = event.ctrl ? 1 : 0;
      HEAP32[words + 6] = event.alt ? 1 : 0;
      HEAP32[words + 7] = event.altGraph ? 1 : 0;
      writeString(event.key, address + 32, 32);
      writeString(event.code, address + 64, 32);
      return 1;
    },
    wait: function (timeout) {
      return new Promise(function (resolve) {
        var timer = null;
        wakeUp = function () {
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (queue.length > 0) {
          wake();
        } else if (timeout === 0 && yieldPort) {
          yieldPort.port2.postMessage(0);
        } else if (timeout >= 0) {
          timer = setTimeout(wake, timeout);
        }
      });
    },
    putPixels: function (x, y, width, height) {
      if (!pictureData || pictureData.data.buffer !== HEAPU8.buffer) {
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, picture.address,
                                          picture.width * picture.height * 4);
        pictureData = new ImageData(bytes, picture.width, picture.height);
      }
      context.putImageData(pictureData, 0, 0, x, y, width, height);
    },
    showCursor: function (visible, text) {
      canvas.style.cursor = !visible ? 'none' : text ? 'text' : 'default';
    },
    desktopSize: function () {
      var desktop = Module['desktop'];
      return desktop ? [desktop.width | 0, desktop.height | 0] : [0, 0];
    },
    desktopCopy: function (address) {
      var desktop = Module['desktop'];
      HEAPU8.set(desktop.data.subarray(0, desktop.width * desktop.height * 4), address);
    },
    profileReadable: function () { return profileReadable ? 1 : 0; },
    storeProfile: storeProfile,
    finish: function (status) {
      listen(false);
      picture = pictureData = null;
      if (yieldPort) yieldPort.port1.close();
      yieldPort = null;
      canvas.style.cursor = '';
      queue = [];
      storeProfile();
      if (exitCalled) return;
      exitCalled = true;
      // Once the program's stack is gone: the page may start the next run from here,
      // and whatever its handler throws is not the program's.
      var onExit = Module['onExit'];
      if (onExit) Promise.resolve().then(function () { onExit(status); });
    }
  };
})();
