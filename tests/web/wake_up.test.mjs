// Ending the saver in the page, on the real clock: a key, a click or a mouse move of
// more than three screen pixels ends it; a smaller move does not. With protection on, a
// wrong password shows the notice and the saver goes on; the right one, with an umlaut
// typed as the German layout types it, ends the run.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  canvasPixels, compareImages, deadline, newPage, storeControlIni, url, useBrowser,
  waitExit, waitRunning,
} from './browser.mjs';
import { GermanKeyboard } from './german_keys.mjs';
import { inputScript } from './scripted_input.mjs';
import { runHeadless } from './headless.mjs';

const shared = useBrowser();
const screen = { width: 320, height: 240 };

// Waits until the canvas has changed twice: the saver has handled its timer, and so
// every input before it, at least once since. From the start of a run: the desktop
// shown, then the black-at-once intro or the rectangles, so the program is in its
// message loop.
async function waitTicks(page) {
  await waitRunning(page);
  for (let i = 0; i < 2; i++) {
    const before = await canvasPixels(page);
    const end = Date.now() + deadline.load;
    while (compareImages(await canvasPixels(page), before).differing === 0) {
      assert.ok(Date.now() < end, 'the saver does not draw');
      await page.waitForTimeout(50);
    }
  }
}

async function stillRunning(page) {
  return page.evaluate(() => document.body.dataset.running === '1' &&
    document.body.dataset.exitStatus === undefined);
}

// Where the middle of screen pixel (x, y) lies on the page, the canvas shown as it is.
async function pointOnCanvas(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return { x: box.x + ((x + 0.5) * box.width) / screen.width,
           y: box.y + ((y + 0.5) * box.height) / screen.height };
}

const wakeUps = [
  { what: 'a key', wake: async (page) => (await GermanKeyboard.of(page)).type('a') },
  { what: 'a click', wake: async (page) => {
    const { x, y } = await pointOnCanvas(page, 100, 100);
    await page.mouse.click(x, y);
  } },
  { what: 'a move to four screen pixels from where the cursor was first', wake: async (page) => {
    const { x, y } = await pointOnCanvas(page, 104, 100);
    await page.mouse.move(x, y);
  } },
];

for (const { what, wake } of wakeUps) {
  test(`wake-up: ${what} ends the saver`, async () => {
    const page = await newPage(shared);
    // At two device pixels a screen pixel: the mouse is mapped through the scale.
    await page.goto(url(shared, { screen: `${screen.width}x${screen.height}`, intro: -2, scale: 2 }));
    await waitTicks(page);
    // The first move only tells the saver where the cursor is; three pixels more are
    // no wake-up.
    let point = await pointOnCanvas(page, 100, 100);
    await page.mouse.move(point.x, point.y);
    point = await pointOnCanvas(page, 103, 100);
    await page.mouse.move(point.x, point.y);
    await waitTicks(page);
    assert.ok(await stillRunning(page), 'the saver ended before the wake-up');
    await wake(page);
    assert.equal(await waitExit(page), 0);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

// The settings of a protected saver with the password "Bär", made by the headless
// build's configuration dialog.
const password = 'Bär';
const protectScript = [
  ...Array(9).fill(['key', 'TAB']), ['key', 'SPACE'], ['key', 'TAB'], ['key', 'SPACE'],
  ['text', password], ['key', 'TAB'], ['text', password], ['key', 'RETURN'], ['key', 'alt+O'],
];

// The bounding box of the pixels in which two pictures differ.
function differenceBox(a, b) {
  let left = a.width, top = a.height, right = -1, bottom = -1;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const i = (y * a.width + x) * 4;
      if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] || a.data[i + 2] !== b.data[i + 2]) {
        left = Math.min(left, x); right = Math.max(right, x);
        top = Math.min(top, y); bottom = Math.max(bottom, y);
      }
    }
  }
  assert.ok(right >= 0, 'the headless runs show no dialog');
  return { left, top, width: right - left + 1, height: bottom - top + 1 };
}

function crop(image, { left, top, width, height }) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    data.set(image.data.subarray(((top + y) * image.width + left) * 4,
      ((top + y) * image.width + left + width) * 4), y * width * 4);
  }
  return { width, height, data };
}

// Polls until the canvas shows the dialog that the headless build shows in `box`.
async function waitDialog(page, expected, box) {
  const end = Date.now() + deadline.load;
  for (;;) {
    const { differing, first } = compareImages(crop(await canvasPixels(page), box), crop(expected, box));
    if (differing === 0) return;
    assert.ok(Date.now() < end, `the dialog does not show; ${differing} pixels differ, ${first}`);
    await page.waitForTimeout(100);
  }
}

test('wake-up with protection: a wrong password shows the notice, the right one ends the saver', async () => {
  const configured = await runHeadless(['/c'], { input: inputScript(protectScript) });
  assert.equal(configured.status, 1);
  assert.match(configured.controlIni.toString('latin1'), /PWProtected=1\r\n/);
  const controlIni = configured.controlIni;

  // The headless saver with the same settings, photographed after the same input: the
  // prompt after a key, the notice after a wrong password; and without input.
  const saver = ['--screen', `${screen.width}x${screen.height}`, '--intro', '-2', '--ticks', '40', '/s'];
  const quiet = await runHeadless(saver, { controlIni });
  const prompted = await runHeadless(saver, { controlIni, input: '1000 key X\n' });
  const noticed = await runHeadless(saver,
    { controlIni, input: '1000 key X\n1500 text Baer\n2000 key RETURN\n' });
  for (const run of [quiet, prompted, noticed]) assert.equal(run.status, 0);
  const promptBox = differenceBox(quiet.snapshot, prompted.snapshot);
  const noticeBox = differenceBox(prompted.snapshot, noticed.snapshot);

  const page = await newPage(shared);
  await storeControlIni(page, shared, controlIni);
  await page.goto(url(shared, { screen: `${screen.width}x${screen.height}`, intro: -2 }));
  await waitTicks(page);
  const keyboard = await GermanKeyboard.of(page);
  await keyboard.key('X');
  await waitDialog(page, prompted.snapshot, promptBox);
  await keyboard.type('Baer');
  await keyboard.key('RETURN');
  await waitDialog(page, noticed.snapshot, noticeBox);
  assert.ok(await stillRunning(page), 'a wrong password ended the saver');
  // The notice's OK, then the prompt again at the next key.
  await keyboard.key('RETURN');
  await waitTicks(page);
  assert.ok(await stillRunning(page), 'the notice ended the saver');
  await keyboard.key('X');
  await waitDialog(page, prompted.snapshot, promptBox);
  await keyboard.type(password);
  await keyboard.key('RETURN');
  assert.equal(await waitExit(page), 0);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
