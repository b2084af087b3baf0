#!/usr/bin/env node
// What a frame of the saver costs in the page, beside the native headless build: the
// site served from 127.0.0.1, Debian's chromium headless (playwright-core, as the
// browser tests install it), the rectangles with no intro.
//
//   bench/web/frame_cost.mjs [--site DIR] [--binary PATH] [--screen WxH] [--ticks N]
//                            [--seconds S] [--rounds R]
//
// - Virtual clock (`?ticks=N`): the ticks run back to back, so the wall time of a tick
//   is its whole cost in the page: the program's drawing and the putImageData of its
//   damage. Two runs, of 100 and of N ticks, and the difference over N - 100 ticks, so
//   that loading the module is left out; the same for the headless build, which draws
//   and presents nothing.
// - Real clock at Speed 10 (a tick every 10 ms) for S seconds: the CPU of all the
//   browser's processes per tick (ticks counted as 100 a second, as
//   bench/live/frame_cost.sh counts them), and the program's own --fps figures.
// Figures only; nothing here passes or fails.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const { chromium } = await import(join(root, 'tests/web/node_modules/playwright-core/index.mjs'));
const { serveSite } = await import(join(root, 'tests/web/site_server.mjs'));

const settings = { site: join(root, 'build/web/site'), binary: join(root, 'build/ci/host/spiegelflug'),
                   screen: '640x480', ticks: '2000', seconds: '5', rounds: '3' };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  if (!(name in settings) || process.argv[i + 1] === undefined) {
    console.error('usage: frame_cost.mjs [--site DIR] [--binary PATH] [--screen WxH] [--ticks N] ' +
      '[--seconds S] [--rounds R]');
    process.exit(2);
  }
  settings[name] = process.argv[i + 1];
}
const ticks = Number(settings.ticks);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// CPU seconds of this process's descendants (the browser and its helpers).
function browserCpuSeconds() {
  const parents = new Map(), cpu = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const fields = readFileSync(`/proc/${entry}/stat`, 'latin1').replace(/^.*\) /, '').split(' ');
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // The process has gone.
    }
  }
  const descends = (pid) => {
    for (let p = parents.get(pid); p; p = parents.get(p)) if (p === process.pid) return true;
    return false;
  };
  let total = 0;
  for (const [pid, ticksUsed] of cpu) if (descends(pid)) total += ticksUsed;
  return total / 100;
}

const server = await serveSite(resolve(settings.site));
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium' });

const speed10 = '[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=10\r\n';
async function pageRun(query, controlIni = null, seconds = 0) {
  const page = await browser.newPage();
  await page.goto(`${server.origin}/index.html`);
  await page.evaluate((text) => {
    if (text) localStorage.setItem('spiegelflug:control.ini', text);
  }, controlIni);
  await page.goto(`${server.origin}/index.html?${new URLSearchParams(query)}`);
  let cpu = 0;
  if (seconds) {
    await page.waitForFunction(() => document.body.dataset.running === '1');
    // Start-up left out, as bench/live/frame_cost.sh does.
    await page.waitForTimeout(1500);
    const before = browserCpuSeconds();
    await page.waitForTimeout(seconds * 1000);
    cpu = browserCpuSeconds() - before;
    await page.keyboard.press('Enter');
  }
  await page.waitForFunction(() => document.body.dataset.exitStatus, null, { timeout: 600_000 });
  const result = await page.evaluate(() => ({ run: window.spiegelflugObserved.lastRun,
                                              stderr: window.spiegelflugObserved.stderr }));
  await page.close();
  if (result.run.status !== 0) throw new Error(`the page's run ended with ${result.run.status}`);
  return { ms: result.run.endMs - result.run.startMs, cpu, stderr: result.stderr };
}

function headlessMs(count) {
  const start = process.hrtime.bigint();
  execFileSync(settings.binary, ['--headless', '--screen', settings.screen, '--intro', '-3',
    '--ticks', String(count), '/s']);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const rows = { page: [], headless: [], live: [] };
for (let round = 1; round <= Number(settings.rounds); round++) {
  const query = { screen: settings.screen, intro: -3, clock: 757382400 };
  const short = await pageRun({ ...query, ticks: 100 });
  const long = await pageRun({ ...query, ticks, fps: 1 });
  const pageUs = ((long.ms - short.ms) / (ticks - 100)) * 1000;
  const headlessUs = ((headlessMs(ticks) - headlessMs(100)) / (ticks - 100)) * 1000;
  const live = await pageRun({ screen: settings.screen, intro: -3, fps: 1 }, speed10,
    Number(settings.seconds));
  const liveUs = (live.cpu / (Number(settings.seconds) * 100)) * 1e6;
  // Whether the page kept up with 100 ticks a second: its presents over its run.
  const figures = /run_ms (\d+) .*presents (\d+)/.exec(live.stderr.join(' '));
  const perSecond = figures ? (Number(figures[2]) / Number(figures[1])) * 1000 : NaN;
  rows.page.push(pageUs);
  rows.headless.push(headlessUs);
  rows.live.push(liveUs);
  console.log(`round ${round}: virtual clock ${pageUs.toFixed(0)} us a tick in the page, ` +
    `${headlessUs.toFixed(0)} us headless; real clock at Speed 10 the browser's CPU ` +
    `${liveUs.toFixed(0)} us a tick, ${perSecond.toFixed(0)} presents a second`);
  for (const line of [...long.stderr, ...live.stderr]) console.log(`  the program: ${line}`);
}
console.log(`median over ${settings.rounds} rounds at ${settings.screen}: the page ` +
  `${median(rows.page).toFixed(0)} us a tick (virtual clock), headless ` +
  `${median(rows.headless).toFixed(0)} us; the browser's CPU ${median(rows.live).toFixed(0)} us ` +
  'a tick at Speed 10');
await browser.close();
await server.close();
