// The native headless build as the reference the page must equal: one run in a folder of
// its own, with an optional control.ini, desktop picture and input script; its exit
// status, its control.ini afterwards and its snapshot.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { decodePng } from './png.mjs';

export const binary = process.env.SPIEGELFLUG_BINARY;

// `args`: the host options and the command line, as the page passes them (without
// --headless, --windows-dir, --snapshot, --desktop and --input, which this adds).
export async function runHeadless(args, { controlIni = null, desktopPng = null, input = null } = {}) {
  const folder = await mkdtemp(join(tmpdir(), 'spiegelflug-web-'));
  try {
    const extra = ['--headless', '--windows-dir', folder, '--snapshot', join(folder, 'snapshot.png')];
    if (controlIni) await writeFile(join(folder, 'control.ini'), controlIni);
    if (desktopPng) {
      await writeFile(join(folder, 'desktop.png'), desktopPng);
      extra.push('--desktop', join(folder, 'desktop.png'));
    }
    if (input) {
      await writeFile(join(folder, 'input.txt'), input);
      extra.push('--input', join(folder, 'input.txt'));
    }
    const status = await new Promise((resolve) => {
      execFile(binary, [...extra, ...args], { timeout: 120_000 }, (error) => {
        resolve(error ? (error.code ?? 'killed') : 0);
      });
    });
    const ini = await readFile(join(folder, 'control.ini')).catch(() => null);
    const snapshot = await readFile(join(folder, 'snapshot.png')).catch(() => null);
    return { status, controlIni: ini, snapshot: snapshot && decodePng(snapshot) };
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}
