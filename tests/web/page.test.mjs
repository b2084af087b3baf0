// The page as a visitor uses it: it opens on the desktop with its buttons and the
// gallery, takes a dropped picture as the desktop of the next run, starts an intro from
// the gallery and comes back to the desktop after the run, and a click on its own button
// is handled at once while the saver runs flat out.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  canvasPixels, compareImages, deadline, newPage, storeControlIni, url, useBrowser, waitExit,
  waitForCanvas, waitRunning,
} from './browser.mjs';
import { GermanKeyboard } from './german_keys.mjs';
import { encodePng } from './png.mjs';

const shared = useBrowser();

// No intro, one rectangle every 2 s: a run keeps showing its desktop.
const quietIni = Buffer.from('[Screen Saver.Zemlaro Spiegelflug]\r\nusedObjects=1\r\n' +
  'Speed=2000\r\n[Screen Saver.Zemlaro]\r\nintroType=-3\r\n', 'latin1');

async function openIdle(page) {
  await page.goto(url(shared));
  await page.waitForFunction(() => !document.querySelector('#start').disabled, null,
    { timeout: deadline.load });
  await page.locator('#use-fullscreen').uncheck();
}

// The share of pixels that are neither black nor transparent: what a canvas shows.
function drawnShare({ data }) {
  let drawn = 0;
  for (let i = 0; i < data.length; i += 4) drawn += data[i + 3] !== 0 && (data[i] || data[i + 1] || data[i + 2]) ? 1 : 0;
  return drawn / (data.length / 4);
}

test('page: opens on the desktop with its buttons in German and English and the gallery', async () => {
  const page = await newPage(shared);
  await openIdle(page);
  assert.equal(await page.locator('#start [lang=de]').textContent(), 'Bildschirmschoner starten');
  assert.equal(await page.locator('#start [lang=en]').textContent(), 'Start screen saver');
  assert.equal(await page.locator('#configure [lang=de]').textContent(), 'Einstellungen…');
  assert.equal(await page.locator('#configure [lang=en]').textContent(), 'Settings…');
  assert.deepEqual(await page.locator('#intros button').evaluateAll(
    (buttons) => buttons.map((button) => Number(button.dataset.intro))), [...Array(14).keys()]);
  const desktop = await canvasPixels(page, '#desktop');
  assert.deepEqual([desktop.width, desktop.height], [640, 480]);
  assert.ok(drawnShare(desktop) > 0.9, 'the desktop is not drawn');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('page: a dropped picture is the desktop, centred, and the run starts from it', async () => {
  // 700x300 on the 640x480 screen: cropped left and right, black above and below.
  const width = 700, height = 300;
  const data = new Uint8ClampedArray(width * height * 4);
  for (let i = 0; i < width * height; i++) data.set([(i % width) % 256, 90, 200, 255], i * 4);
  const png = encodePng({ width, height, data });
  const page = await newPage(shared);
  await storeControlIni(page, shared, quietIni);
  await openIdle(page);
  await page.evaluate((bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], 'bild.png', { type: 'image/png' }));
    document.querySelector('#stage').dispatchEvent(
      new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [...png]);
  // The picture's column x lies at x - 30 of the screen, its rows at 90..389.
  const expected = { width: 640, height: 480, data: new Uint8ClampedArray(640 * 480 * 4) };
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 640; x++) {
      expected.data.set(y >= 90 && y < 390 ? [(x + 30) % 256, 90, 200, 255] : [0, 0, 0, 255],
        (y * 640 + x) * 4);
    }
  }
  await page.waitForFunction(() => !document.querySelector('#builtin').hidden, null,
    { timeout: deadline.load });
  const view = compareImages(await canvasPixels(page, '#desktop'), expected);
  assert.equal(view.differing, 0, `the desktop view; ${view.first}`);

  await page.locator('#start').click();
  await waitRunning(page);
  // The run starts from the same picture, until its first tick 2 s later.
  await waitForCanvas(page, (shown) => compareImages(shown, expected).differing === 0,
    'the picture');
  await (await GermanKeyboard.of(page)).type('q');
  assert.equal(await waitExit(page), 0);
  assert.ok(await page.locator('#screen').isHidden(), 'the run stays in sight');
  assert.ok(await page.locator('#desktop').isVisible(), 'the desktop view does not come back');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('page: the gallery starts its intro over the desktop shown, and the page comes back to it', async () => {
  const page = await newPage(shared);
  // No intro stored: without the gallery's intro the desktop stays.
  await storeControlIni(page, shared, quietIni);
  await openIdle(page);
  const view = await canvasPixels(page, '#desktop');
  await page.locator('#intros button[data-intro="13"]').click();
  await waitRunning(page);
  assert.ok(await page.locator('#start').isDisabled(), 'a second run could start');
  // The desktop of the page's view until the first tick, 2 s after the start; then
  // intro 13 blacks the screen at once, and a rectangle flies on black.
  await waitForCanvas(page, (shown) => compareImages(shown, view).differing === 0,
    'the desktop view');
  await waitForCanvas(page, (shown) => drawnShare(shown) > 0 && drawnShare(shown) < 0.1,
    'a rectangle on black');
  await (await GermanKeyboard.of(page)).key('RETURN');
  assert.equal(await waitExit(page), 0);
  assert.ok(await page.locator('#start').isEnabled(), 'the buttons stay disabled');
  assert.ok(await page.locator('#desktop').isVisible(), 'the desktop view does not come back');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('page: a click on its button is handled within 100 ms while the saver runs flat out', async () => {
  const page = await newPage(shared);
  // The virtual clock: tick after tick without waiting, the heaviest load a run makes.
  await page.goto(url(shared, { screen: '640x480', clock: 757382400, ticks: 1000000, intro: -2 }));
  await waitRunning(page);
  // Clicked through the mouse alone, without playwright's checks of the button first,
  // which would wait for a moment in which the page is idle.
  const button = await page.locator('#fullscreen').boundingBox();
  const rounds = 8;
  for (let round = 0; round < rounds; round++) {
    await page.mouse.click(button.x + button.width / 2, button.y + button.height / 2);
    await page.waitForFunction(() => document.fullscreenElement !== null, null,
      { timeout: deadline.load });
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null, null,
      { timeout: deadline.load });
  }
  const latencies = await page.evaluate(() => window.spiegelflugObserved.clickLatencies);
  assert.equal(latencies.length, rounds);
  // One late click may be a moment in which a busy machine let the browser wait; a page
  // that keeps the browser busy for long stretches is late at two or more (one that runs
  // 150 ms between yields was late at about two clicks of five here).
  const late = latencies.filter((latency) => latency >= 100);
  assert.ok(late.length <= 1, `the clicks were handled ${latencies.map(Math.round)} ms after their events`);
  assert.ok(await page.evaluate(() => document.body.dataset.running === '1'), 'the click ended the run');
  await (await GermanKeyboard.of(page)).type('q');
  assert.equal(await waitExit(page), 0);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('page: a run from a wrong URL says why', async (t) => {
  const cases = [
    // The program refuses the option and the page shows its status and its reason.
    { query: { screen: '64x', ticks: 5 }, status: 2, message: /Status 2.*--screen/,
      errors: [] },
    // A desktop that cannot be fetched: no run, the reason on the page and the console.
    { query: { desktop: '/extra/missing.png', ticks: 5 }, status: 'error',
      message: /cannot be read: \/extra\/missing.png: 404/,
      errors: [/404/, /desktop picture cannot be read/] },
  ];
  for (const { query, status, message, errors } of cases) {
    await t.test(new URLSearchParams(query).toString(), async () => {
      const page = await newPage(shared);
      await page.goto(url(shared, query));
      assert.equal(await waitExit(page), status);
      if (message) assert.match(await page.locator('#message').textContent(), message);
      assert.equal(page.errors.length, errors.length, page.errors.join('\n'));
      errors.forEach((pattern, i) => assert.match(page.errors[i], pattern));
      await page.context().close();
    });
  }
});

test('page: Start goes full screen, each screen pixel a whole block of device pixels', async (t) => {
  for (const ratio of [1, 1.5, 2]) {
    await t.test(`device pixel ratio ${ratio}`, async () => {
      const display = { width: 1280, height: 900 };
      const page = await newPage(shared,
        { viewport: display, screen: display, deviceScaleFactor: ratio });
      await page.goto(url(shared));
      await page.waitForFunction(() => !document.querySelector('#start').disabled, null,
        { timeout: deadline.load });
      await page.locator('#start').click();
      await waitRunning(page);
      await page.waitForFunction(() => document.fullscreenElement !== null, null,
        { timeout: deadline.load });
      const shown = await page.locator('#screen').evaluate((canvas) => {
        const box = canvas.getBoundingClientRect();
        return { width: canvas.width, height: canvas.height, cssWidth: box.width,
                 cssHeight: box.height };
      });
      const blocks = Math.round((shown.cssWidth * ratio) / shown.width);
      assert.ok(blocks >= 1);
      assert.ok(Math.abs(shown.cssWidth * ratio - shown.width * blocks) < 0.01,
        `${(shown.cssWidth * ratio) / shown.width} device pixels a screen pixel across`);
      assert.ok(Math.abs(shown.cssHeight * ratio - shown.height * blocks) < 0.01,
        `${(shown.cssHeight * ratio) / shown.height} device pixels a screen pixel down`);
      // The screen fills the display but for less than one block.
      assert.ok(display.width * ratio - shown.width * blocks < blocks);
      assert.ok(display.height * ratio - shown.height * blocks < blocks);
      await (await GermanKeyboard.of(page)).type('q');
      assert.equal(await waitExit(page), 0);
      await page.waitForFunction(() => document.fullscreenElement === null, null,
        { timeout: deadline.load });
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }
});
