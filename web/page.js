// The page around the program: the desktop view, the starts of the saver (/s) and of its
// configuration (/c), the gallery of intros, and the deterministic mode that tests drive
// through the URL. Each run is a fresh instance of the program's module (spiegelflug.js,
// createSpiegelflug), drawing into #screen; its input glue takes the keys on the window
// and the mouse on that canvas while it runs, so the page's own buttons stay its own.

// The screen of a run in the page, and of the desktop view: the screen of the saver's time.
const pageScreen = { width: 640, height: 480 };
// The most pixels a dropped picture may have, as the native build's picture loader allows.
const maxPicturePixels = 2 ** 26;
// The intros by number, named as the project's gallery names them.
const introNames = [
  'closing frames', 'interleaved frames', 'black squares', 'push down', 'push up',
  'push right', 'push left', 'block copy', 'block and', 'block xor', 'block merge',
  'shrinking picture', 'drips', 'black at once',
];
// The query parameters of the deterministic mode and the host option each becomes;
// `fps` takes no value.
const urlOptions = [
  ['clock', '--clock'], ['ticks', '--ticks'], ['speed', '--speed'], ['objects', '--objects'],
  ['intro', '--intro'], ['fps', '--fps'],
];
const exitTexts = {
  2: ['ein falscher Aufruf', 'a bad command line or picture'],
  3: ['keine Nachricht mehr möglich', 'no further message could come'],
  4: ['control.ini ist nicht lesbar', 'control.ini cannot be read'],
  5: ['der Bildschirm ließ sich nicht abdecken', 'the screen could not be covered'],
  8: ['ein Fehler des Programms', 'a failure of the program'],
};

const byId = (id) => document.getElementById(id);
const stage = byId('stage');
const desktopCanvas = byId('desktop');
const screenCanvas = byId('screen');
const message = byId('message');
const startButton = byId('start');
const configureButton = byId('configure');
const fullscreenButton = byId('fullscreen');
const useFullscreen = byId('use-fullscreen');
const pictureInput = byId('picture');
const builtinButton = byId('builtin');
const introList = byId('intros');

// What tests and the benchmark read: the program's output lines, how long after its
// event each click on a page button was handled (performance.now() - event.timeStamp),
// and the last run: its arguments, start and end (performance.now()) and exit status.
const observed = { stdout: [], stderr: [], clickLatencies: [], lastRun: null };
window.spiegelflugObserved = observed;

let picture = null;  // the visitor's desktop picture (ImageData), or null: the built-in one
let run = null;      // the run in progress (an object of its own), or null

// Every page button goes through here, so that its latency is measured in the handler.
function onClick(button, handler) {
  button.addEventListener('click', (event) => {
    observed.clickLatencies.push(performance.now() - event.timeStamp);
    handler(event);
  });
}

function say(german, english) {
  message.replaceChildren();
  if (!german) return;
  for (const [lang, text] of [['de', german], ['en', english]]) {
    const span = document.createElement('span');
    span.lang = lang;
    span.textContent = text;
    message.append(span, ' ');
  }
}

// The largest whole number of device pixels per screen pixel at which the screen fits
// the page's width and most of the window's height; at least 1.
function fittingScale(screen) {
  const ratio = window.devicePixelRatio || 1;
  const frame = stage.offsetWidth - stage.clientWidth;
  const width = (stage.parentElement.clientWidth - frame) * ratio;
  const height = window.innerHeight * 0.85 * ratio;
  return Math.max(1, Math.floor(Math.min(width / screen.width, height / screen.height)));
}

function sizeCanvas(canvas, screen, scale) {
  const ratio = window.devicePixelRatio || 1;
  canvas.width = screen.width;
  canvas.height = screen.height;
  canvas.style.width = `${(screen.width * scale) / ratio}px`;
  canvas.style.height = `${(screen.height * scale) / ratio}px`;
}

// A picture file or download decoded by the browser as its bytes say, without colour
// conversion (as the native loader reads a PNG), laid on black where it is transparent.
async function decodePicture(blob) {
  const bitmap = await createImageBitmap(blob, {
    colorSpaceConversion: 'none',
    premultiplyAlpha: 'none',
  });
  const { width, height } = bitmap;
  if (width * height > maxPicturePixels) {
    bitmap.close();
    throw new Error(`the picture is too large (${width}x${height})`);
  }
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.fillStyle = '#000';
  context.fillRect(0, 0, width, height);
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  return context.getImageData(0, 0, width, height);
}

// The module without a run, for its built-in desktop.
let desktopModule = null;
async function builtinDesktop(screen) {
  desktopModule ??= createSpiegelflug({ noInitialRun: true, canvas: document.createElement('canvas') });
  const image = (await desktopModule).builtinDesktop(screen.width, screen.height);
  return new ImageData(new Uint8ClampedArray(image.data), image.width, image.height);
}

// The desktop view: the built-in desktop, or the visitor's picture centred on black and
// cropped about its centre, as a run lays it on the screen.
let desktopShown = false;
async function showDesktop() {
  desktopShown = true;
  sizeCanvas(desktopCanvas, pageScreen, fittingScale(pageScreen));
  const context = desktopCanvas.getContext('2d');
  builtinButton.hidden = !picture;
  if (picture) {
    context.fillStyle = '#000';
    context.fillRect(0, 0, pageScreen.width, pageScreen.height);
    context.putImageData(picture, Math.trunc((pageScreen.width - picture.width) / 2),
      Math.trunc((pageScreen.height - picture.height) / 2));
    return;
  }
  try {
    context.putImageData(await builtinDesktop(pageScreen), 0, 0);
  } catch (error) {
    console.error('The built-in desktop cannot be made:', error);
    say('Der eingebaute Desktop lässt sich nicht zeichnen.', 'The built-in desktop cannot be drawn.');
  }
}

async function takePicture(blob) {
  if (run || !blob) return;
  try {
    picture = await decodePicture(blob);
    say('', '');
  } catch (error) {
    say(`Das Bild lässt sich nicht lesen: ${error.message}`,
      `The picture cannot be read: ${error.message}`);
    return;
  }
  await showDesktop();
}

// Full screen for the stage; false where the browser or the visitor refuses it. Called
// first thing in a click's handler, while the click still lets the page ask.
async function enterFullscreen() {
  if (!document.fullscreenEnabled) return false;
  try {
    await stage.requestFullscreen({ navigationUI: 'hide' });
    return true;
  } catch {
    return false;
  }
}

function setIdle(idle) {
  for (const button of [startButton, configureButton, ...introList.querySelectorAll('button')]) {
    button.disabled = !idle;
  }
  pictureInput.disabled = !idle;
  fullscreenButton.hidden = idle || document.fullscreenElement !== null;
}

// Runs the program with `options` (host options) and the command line `/mode` on
// `screen` (null: `options` name it). In full screen the screen is the display's size
// in device pixels divided by a whole scale, so that each screen pixel is a whole block
// of device pixels.
async function startRun(mode, options, { fullscreen = false, screen = pageScreen, scale } = {}) {
  if (run) return;
  run = {};
  setIdle(false);
  say('', '');
  if (fullscreen) {
    const ratio = window.devicePixelRatio || 1;
    scale = Math.max(1, Math.round(ratio));
    screen = {
      width: Math.floor((window.screen.width * ratio) / scale),
      height: Math.floor((window.screen.height * ratio) / scale),
    };
  }
  scale ??= screen ? fittingScale(screen) : 1;
  const args = [...(screen ? ['--screen', `${screen.width}x${screen.height}`] : []), ...options,
    `/${mode}`];
  const thisRun = run;
  const finish = (status) => {
    if (run !== thisRun) return;
    endRun(status);
  };
  document.body.dataset.running = '1';
  delete document.body.dataset.exitStatus;
  observed.lastRun = { arguments: args, startMs: performance.now(), endMs: null, status: null,
                       firstStderr: observed.stderr.length };
  desktopCanvas.hidden = true;
  screenCanvas.hidden = false;
  stage.focus({ preventScroll: true });
  try {
    if (typeof createSpiegelflug !== 'function') throw new Error('spiegelflug.js is missing');
    await createSpiegelflug({
      canvas: screenCanvas,
      arguments: args,
      ...(picture ? { desktop: picture } : {}),
      scale,
      onExit: finish,
      print: (line) => { observed.stdout.push(line); console.log(line); },
      // The program's diagnostics and its --fps figures; no fault of the page.
      printErr: (line) => { observed.stderr.push(line); console.warn(line); },
    });
  } catch (error) {
    console.error('The program could not run:', error);
    finish('error');
  }
}

function endRun(status) {
  run = null;
  Object.assign(observed.lastRun, { endMs: performance.now(), status });
  delete document.body.dataset.running;
  document.body.dataset.exitStatus = String(status);
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  screenCanvas.hidden = true;
  desktopCanvas.hidden = false;
  setIdle(true);
  // A run from the URL started without the desktop view.
  if (!desktopShown) showDesktop();
  if (status === 0 || status === 1) return;
  if (status === 'error') {
    say('Das Programm ließ sich nicht starten.', 'The program could not start.');
    return;
  }
  const [german, english] = exitTexts[status] ?? ['', ''];
  // The program's last word on stderr in this run says why.
  const last = observed.stderr.slice(observed.lastRun.firstStderr).at(-1) ?? '';
  say(`Der Lauf endete mit Status ${status}${german ? ` (${german})` : ''}. ${last}`,
    `The run ended with status ${status}${english ? ` (${english})` : ''}.`);
}

async function startSaver(options) {
  const fullscreen = useFullscreen.checked && (await enterFullscreen());
  await startRun('s', options, { fullscreen });
}

function buildGallery() {
  introNames.forEach((name, number) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.intro = String(number);
    button.disabled = true;
    const figure = document.createElement('span');
    figure.className = 'number';
    figure.textContent = String(number);
    const label = document.createElement('span');
    label.lang = 'en';
    label.textContent = name;
    button.append(figure, label);
    onClick(button, () => startSaver(['--intro', String(number)]));
    item.append(button);
    introList.append(item);
  });
}

// ?clock=S&ticks=N&screen=WxH&desktop=URL&intro=K&mode=s|c (and speed, objects, fps,
// scale): a run that starts at once, in the page; null without any of them.
function deterministicRun(query) {
  const known = ['mode', 'screen', 'desktop', 'scale', ...urlOptions.map(([name]) => name)];
  if (!known.some((name) => query.has(name))) return null;
  const options = [];
  for (const [name, option] of urlOptions) {
    if (!query.has(name)) continue;
    options.push(option);
    if (name !== 'fps') options.push(query.get(name));
  }
  let screen = pageScreen;
  const size = /^(\d+)x(\d+)$/.exec(query.get('screen') ?? '');
  if (size) {
    screen = { width: Number(size[1]), height: Number(size[2]) };
  } else if (query.has('screen')) {
    // Not WxH: the program says what is wrong with it.
    screen = null;
    options.unshift('--screen', query.get('screen'));
  }
  const scale = query.has('scale') ? Number(query.get('scale')) : undefined;
  return { mode: query.get('mode') === 'c' ? 'c' : 's', options, screen, scale,
           desktop: query.get('desktop') };
}

async function main() {
  buildGallery();
  onClick(startButton, () => startSaver([]));
  onClick(configureButton, () => startRun('c', []));
  onClick(fullscreenButton, () => { enterFullscreen(); });
  onClick(builtinButton, () => { picture = null; showDesktop(); });
  pictureInput.addEventListener('change', () => takePicture(pictureInput.files[0]));
  document.addEventListener('fullscreenchange', () => {
    fullscreenButton.hidden = !run || document.fullscreenElement !== null;
  });
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    takePicture(event.dataTransfer?.files[0]);
  });

  if (typeof createSpiegelflug !== 'function') {
    say('Das Programm fehlt: tools/build-web baut es.',
      'The program is missing: tools/build-web builds it.');
    console.error('spiegelflug.js did not load');
    return;
  }
  const wanted = deterministicRun(new URLSearchParams(location.search));
  if (wanted) {
    if (wanted.desktop) {
      try {
        const response = await fetch(wanted.desktop);
        if (!response.ok) throw new Error(`${wanted.desktop}: ${response.status}`);
        picture = await decodePicture(await response.blob());
      } catch (error) {
        console.error('The desktop picture cannot be read:', error);
        say(`Das Bild lässt sich nicht lesen: ${error.message}`,
          `The picture cannot be read: ${error.message}`);
        document.body.dataset.exitStatus = 'error';
        await showDesktop();
        setIdle(true);
        return;
      }
    }
    await startRun(wanted.mode, wanted.options,
      { screen: wanted.screen, scale: wanted.scale });
    return;
  }
  await showDesktop();
  setIdle(true);
}

main();
