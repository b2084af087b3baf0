// The page's deterministic runs against the headless build: the same options, clock,
// tick count and desktop picture give the same screen, to the pixel.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { canvasPixels, compareImages, newPage, url, useBrowser, waitExit } from './browser.mjs';
import { runHeadless } from './headless.mjs';
import { encodePng } from './png.mjs';

const shared = useBrowser();

// A desktop of 300x260: narrower than the 320x240 screen (black bands left and right)
// and taller (cropped top and bottom); stripes, steps and a gradient, so that every
// intro's moving of it shows in the pixels.
function madeDesktop(width = 300, height = 260) {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      data[i] = (x * 255) / (width - 1);
      data[i + 1] = ((x >> 3) + (y >> 3)) % 2 ? 200 : 40;
      data[i + 2] = (y * 7) % 256;
      data[i + 3] = 255;
    }
  }
  return { width, height, data };
}
const desktopPng = encodePng(madeDesktop());

// Each intro kind stopped halfway (before its end turns the screen black), and the
// rectangles over the desktop without an intro.
const cases = [
  { what: 'the rectangles over the desktop, no intro', intro: -3, ticks: 150 },
  { what: 'closing frames', intro: 0, ticks: 60 },
  { what: 'interleaved frames', intro: 1, ticks: 25 },
  { what: 'push down', intro: 3, ticks: 40 },
  { what: 'push left', intro: 6, ticks: 30 },
  { what: 'block xor', intro: 9, ticks: 70 },
  { what: 'shrinking picture', intro: 11, ticks: 2 },
  { what: 'drips', intro: 12, ticks: 200 },
  { what: 'the rectangles after the black at once', intro: 13, ticks: 300 },
  // The built-in desktop at a size whose rows are no multiple of four bytes.
  { what: 'block copy on the built-in desktop', intro: 7, ticks: 70, screen: '333x207',
    builtin: true },
];

for (const [index, { what, intro, ticks, screen = '320x240', builtin = false }] of cases.entries()) {
  test(`pixels: ${what} (intro ${intro}, ${ticks} ticks, ${screen})`, async () => {
    const clock = String(757382400 + 7919 * index);
    const expected = await runHeadless(
      ['--screen', screen, '--clock', clock, '--ticks', String(ticks), '--intro', String(intro), '/s'],
      { desktopPng: builtin ? null : desktopPng });
    assert.equal(expected.status, 0, 'the headless run');
    const page = await newPage(shared);
    const query = { screen, clock, ticks, intro };
    if (!builtin) query.desktop = shared.server.add('desktop.png', desktopPng);
    await page.goto(url(shared, query));
    assert.equal(await waitExit(page), 0);
    const { differing, first } = compareImages(await canvasPixels(page), expected.snapshot);
    assert.equal(differing, 0, `pixels differ; ${first}`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}
