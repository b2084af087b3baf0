// What the browser tests share: Debian's chromium driven headless by playwright-core,
// the built site served by the test itself, a page that keeps the console's errors,
// and the canvas's pixels compared with the headless build's snapshot.
import { after, before } from 'node:test';
import { resolve } from 'node:path';
import { chromium } from 'playwright-core';

import { serveSite } from './site_server.mjs';

export const storageKey = 'spiegelflug:control.ini';
// Deadlines for a busy machine: a condition that holds ends the wait at once.
export const deadline = { load: 60_000, run: 120_000 };

// One browser and one server for the tests of a file; each test takes a fresh context,
// with storage of its own.
export function useBrowser() {
  const shared = {};
  before(async () => {
    shared.server = await serveSite(resolve(process.env.WEB_SITE));
    shared.browser = await chromium.launch({
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    });
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// A page of a new context (with `options` of playwright's newContext), collecting
// console errors and uncaught exceptions in page.errors.
export async function newPage(shared, options = { viewport: { width: 1024, height: 800 } }) {
  const context = await shared.browser.newContext(options);
  const page = await context.newPage();
  page.errors = [];
  page.on('console', (entry) => {
    if (entry.type() === 'error') page.errors.push(`console: ${entry.text()}`);
  });
  page.on('pageerror', (error) => page.errors.push(`exception: ${error.message}`));
  return page;
}

export function url(shared, query = {}) {
  const search = new URLSearchParams(query).toString();
  return `${shared.server.origin}/index.html${search ? `?${search}` : ''}`;
}

// Opens the page without a run and sets the stored control.ini (a Buffer, or null to
// remove it), as a visitor's earlier runs would have left it.
export async function storeControlIni(page, shared, bytes) {
  await page.goto(url(shared));
  await page.evaluate(([key, text]) => {
    if (text === null) localStorage.removeItem(key);
    else localStorage.setItem(key, text);
  }, [storageKey, bytes === null ? null : bytes.toString('latin1')]);
}

export async function storedControlIni(page) {
  const text = await page.evaluate((key) => localStorage.getItem(key), storageKey);
  return text === null ? null : Buffer.from(text, 'latin1');
}

export async function waitRunning(page) {
  await page.waitForFunction(() => document.body.dataset.running === '1', null,
    { timeout: deadline.load });
}

// The run's exit status as the page reports it ('error' when the program did not run).
export async function waitExit(page, timeout = deadline.run) {
  const handle = await page.waitForFunction(() => document.body.dataset.exitStatus, null,
    { timeout });
  const status = await handle.jsonValue();
  return /^\d+$/.test(status) ? Number(status) : status;
}

// The canvas's pixels, {width, height, data: RGBA}, at one pixel per screen pixel.
export async function canvasPixels(page, selector = '#screen') {
  const { width, height, base64 } = await page.evaluate((which) => {
    const canvas = document.querySelector(which);
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return { width: canvas.width, height: canvas.height, base64: btoa(binary) };
  }, selector);
  return { width, height, data: new Uint8ClampedArray(Buffer.from(base64, 'base64')) };
}

// The pixels that differ (an opaque snapshot against the canvas: a part the page never
// drew is transparent, and differs), and the first of them.
export function compareImages(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return { differing: Infinity, first: `size ${actual.width}x${actual.height} instead of ` +
      `${expected.width}x${expected.height}` };
  }
  let differing = 0, first = '';
  for (let p = 0; p < actual.width * actual.height; p++) {
    const a = actual.data.subarray(p * 4, p * 4 + 4), e = expected.data.subarray(p * 4, p * 4 + 4);
    if (a.some((value, channel) => value !== e[channel])) {
      if (!differing++) {
        first = `first at (${p % actual.width}, ${Math.floor(p / actual.width)}): ` +
          `${[...a]} instead of ${[...e]}`;
      }
    }
  }
  return { differing, first };
}

// Polls until `holds(pixels of the canvas)`; fails naming `what` after the deadline.
export async function waitForCanvas(page, holds, what, selector = '#screen') {
  const end = Date.now() + deadline.load;
  while (!holds(await canvasPixels(page, selector))) {
    if (Date.now() > end) throw new Error(`the canvas never showed ${what}`);
    await page.waitForTimeout(100);
  }
}

// Polls until the canvas shows `expected` exactly; the last comparison either way.
export async function waitForPicture(page, expected, timeout = deadline.load) {
  const end = Date.now() + timeout;
  for (;;) {
    const result = compareImages(await canvasPixels(page), expected);
    if (result.differing === 0 || Date.now() > end) return result;
    await page.waitForTimeout(100);
  }
}
