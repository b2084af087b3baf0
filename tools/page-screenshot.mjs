#!/usr/bin/env node
// Photographs the page (build/web/site, tools/build-web) on its built-in desktop with
// Debian's chromium headless, into docs/web-page.png (or the file given). Needs
// playwright-core as tools/setup-tests installs it for the browser tests.
//
//   tools/page-screenshot.mjs [OUT.png]
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = await import(join(root, 'tests/web/node_modules/playwright-core/index.mjs'));
const { serveSite } = await import(join(root, 'tests/web/site_server.mjs'));
const out = resolve(process.argv[2] ?? join(root, 'docs/web-page.png'));

const server = await serveSite(join(root, 'build/web/site'));
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium' });
try {
  const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
  await page.goto(`${server.origin}/index.html`);
  await page.waitForFunction(() => !document.querySelector('#start').disabled, null,
    { timeout: 60_000 });
  await page.screenshot({ path: out, fullPage: true });
  console.log(`page-screenshot: ${out}`);
} finally {
  await browser.close();
  await server.close();
}
