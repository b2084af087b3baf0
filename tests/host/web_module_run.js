// Runs the page's module (build/web/site/spiegelflug.js) under node, with a canvas, a
// window and a localStorage of its own, and writes the canvas at the end as a PPM.
//
//   node web_module_run.js SITE_DIR OUT.ppm [--storage FILE] [--storage-full] [--keys JSON]
//                          [--desktop PICTURE.ppm] -- ARGUMENTS...
//
// --storage FILE: localStorage's "spiegelflug:control.ini" comes from FILE when it
// exists and is written back to it at the end; --storage-full: the storage refuses
// every write. --keys JSON: a list of KeyboardEvent.key
// values ("a", "\u00e4", "Enter"), each pressed and released in turn once the run
// listens. --desktop: the page's desktop picture (a binary PPM, as the page hands over a
// decoded picture). Prints "canvas ready" when the run takes the canvas, "keys typed"
// when the program has been handed the last key, and "exit STATUS" at its end, and exits with the run's status; on SIGTERM it writes the canvas
// as it is and exits with 124.
'use strict';
const fs = require('fs');
const path = require('path');

const args = process.argv.slice(2);
const split = args.indexOf('--');
const own = args.slice(0, split);
const programArguments = args.slice(split + 1);
const [siteDir, outFile] = own;
const option = (name) => {
  const at = own.indexOf(name);
  return at >= 0 ? own[at + 1] : undefined;
};
const storageFile = option('--storage');
const desktopFile = option('--desktop');
const keys = JSON.parse(option('--keys') || '[]');

// The module loads its .wasm with node's file functions, not with fetch.
global.fetch = undefined;

const store = new Map();
const profileKey = 'spiegelflug:control.ini';
if (storageFile && fs.existsSync(storageFile)) {
  store.set(profileKey, fs.readFileSync(storageFile).toString('latin1'));
}
// --storage-full: a storage that refuses every write.
const storageFull = own.includes('--storage-full');
global.localStorage = {
  getItem: (k) => (store.has(k) ? store.get(k) : null),
  setItem: (k, v) => {
    if (storageFull) throw new Error('QuotaExceededError');
    store.set(k, String(v));
  },
  removeItem: (k) => store.delete(k),
};

const listeners = {};
global.window = {
  devicePixelRatio: 1,
  location: { pathname: '/' },
  encodeURIComponent,
  addEventListener: (type, f) => { (listeners[type] = listeners[type] || []).push(f); },
  removeEventListener: (type, f) => { listeners[type] = (listeners[type] || []).filter((g) => g !== f); },
};
global.ImageData = class {
  constructor(data, width, height) { Object.assign(this, { data, width, height }); }
};

let frame = null;
const canvas = {
  width: 0, height: 0, style: {},
  addEventListener() {}, removeEventListener() {},
  getBoundingClientRect() { return { left: 0, top: 0, width: this.width, height: this.height }; },
  getContext() {
    console.log('canvas ready');
    frame = new Uint8Array(canvas.width * canvas.height * 4);
    return {
      // The dirty-rectangle form, as the module paints its picture.
      putImageData(image, dx, dy, x = 0, y = 0, width = image.width, height = image.height) {
        for (let row = y; row < y + height; ++row) {
          const from = image.data.subarray((row * image.width + x) * 4, (row * image.width + x + width) * 4);
          frame.set(from, ((dy + row) * canvas.width + dx + x) * 4);
        }
      },
    };
  },
};

// Types the next character whenever the program has taken the last one.
function typeKeys(text) {
  let at = 0;
  const timer = setInterval(() => {
    if (!(listeners.keydown || []).length) return;  // the run has not started yet
    const key = text[at++];
    for (const type of ['keydown', 'keyup']) {
      for (const f of listeners[type] || []) {
        f({ type, key, code: '', shiftKey: false, ctrlKey: false, altKey: false,
            isComposing: false, preventDefault() {}, getModifierState: () => false });
      }
    }
    // Said before the program takes the last key, which may end the run.
    if (at >= text.length) {
      console.log('keys typed');
      clearInterval(timer);
    }
  }, 20);
}

function writeFrame() {
  const header = Buffer.from(`P6\n${canvas.width} ${canvas.height}\n255\n`, 'latin1');
  const rgb = Buffer.alloc(canvas.width * canvas.height * 3);
  for (let i = 0, j = 0; i < frame.length; i += 4) {
    rgb[j++] = frame[i]; rgb[j++] = frame[i + 1]; rgb[j++] = frame[i + 2];
  }
  fs.writeFileSync(outFile, Buffer.concat([header, rgb]));
}
// A run still going when the caller gives up leaves its present frame too.
process.on('SIGTERM', () => {
  if (frame) writeFrame();
  console.log('still running');
  process.exit(124);
});

// A binary PPM (P6, 255) as ImageData-like RGBA.
function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error(`${file}: not a binary PPM`);
  const [width, height] = [Number(header[1]), Number(header[2])];
  const rgb = bytes.subarray(header[0].length);
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    data.set(rgb.subarray(i * 3, i * 3 + 3), i * 4);
    data[i * 4 + 3] = 255;
  }
  return { width, height, data };
}

const createSpiegelflug = require(path.resolve(siteDir, 'spiegelflug.js'));
createSpiegelflug({
  canvas,
  desktop: desktopFile ? readPpm(desktopFile) : undefined,
  arguments: programArguments,
  locateFile: (file) => path.resolve(siteDir, file),
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
  onExit(status) {
    writeFrame();
    if (storageFile && store.has(profileKey)) {
      fs.writeFileSync(storageFile, Buffer.from(store.get(profileKey), 'latin1'));
    }
    console.log(`exit ${status}`);
    process.exit(status);
  },
});
if (keys.length) typeKeys(keys);
