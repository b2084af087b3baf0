// The configuration dialog in the page: typed values, protection and a password with an
// umlaut, then OK, store the same control.ini bytes as the headless build after the
// same typing, and the next run (after a reload) shows them; Cancel stores nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  compareImages, newPage, storeControlIni, storedControlIni, url, useBrowser, waitExit, waitForPicture,
} from './browser.mjs';
import { inputScript, play } from './scripted_input.mjs';
import { runHeadless } from './headless.mjs';

const shared = useBrowser();
const configure = ['--screen', '640x480', '/c'];
const query = { mode: 'c', screen: '640x480' };

// The dialog as the headless build shows it with these settings, before any input
// (the run stops waiting for input that can never come).
async function dialogPicture(controlIni) {
  const shown = await runHeadless(configure, { controlIni });
  assert.ok(shown.snapshot, 'the headless build shows no dialog');
  return shown.snapshot;
}

async function openDialog(page, controlIni, scale = 1) {
  await page.goto(url(shared, { ...query, scale }));
  const { differing, first } = await waitForPicture(page, await dialogPicture(controlIni));
  assert.equal(differing, 0, `the page does not show the headless build's dialog; ${first}`);
}

const startIni = Buffer.from(
  '[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=100\r\n[Screen Saver.Zemlaro]\r\nintroType=-2\r\n',
  'latin1');

test('configuration: typed values, protection and a password persist across a reload', async () => {
  // The numbers (one beyond the dialog's limits), then the protection switch and the
  // change-password dialog with "Grüße", then OK.
  const actions = [
    ['text', '50'], ['key', 'TAB'], ['text', '-7'], ['key', 'TAB'], ['text', '12'],
    ['key', 'TAB'], ['key', 'TAB'], ['text', '9'], ['key', 'TAB'], ['text', '30'],
    ...Array(4).fill(['key', 'TAB']), ['key', 'SPACE'], ['key', 'TAB'], ['key', 'SPACE'],
    ['text', 'Grüße'], ['key', 'TAB'], ['text', 'Grüße'], ['key', 'RETURN'], ['key', 'alt+O'],
  ];
  const expected = await runHeadless(configure, { controlIni: startIni, input: inputScript(actions) });
  assert.equal(expected.status, 1);
  assert.match(expected.controlIni.toString('latin1'), /yVelocity=9\r\n[^]*PWProtected=1\r\n/);

  const page = await newPage(shared);
  await storeControlIni(page, shared, startIni);
  await openDialog(page, startIni);
  await play(page, actions);
  assert.equal(await waitExit(page), 1);
  assert.deepEqual(await storedControlIni(page), expected.controlIni);

  // The page loaded anew: the program reads them back, its dialog shows them, and
  // Cancel leaves the stored bytes as they are.
  await openDialog(page, expected.controlIni);
  await play(page, [['key', 'ESCAPE']]);
  assert.equal(await waitExit(page), 1);
  assert.deepEqual(await storedControlIni(page), expected.controlIni);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

for (const [what, before] of [['stored settings', startIni], ['no settings yet', null]]) {
  test(`configuration: Cancel writes nothing (${what})`, async () => {
    const page = await newPage(shared);
    await storeControlIni(page, shared, before);
    await openDialog(page, before);
    await play(page, [['text', '77'], ['key', 'TAB'], ['text', '3'], ['key', 'ESCAPE']]);
    assert.equal(await waitExit(page), 1);
    assert.deepEqual(await storedControlIni(page), before);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

// The dialogs behind the configuration dialog, reached by keys, drawn in the canvas as
// the headless build draws them after the same keys.
const toChangePassword = [...Array(9).fill(['key', 'TAB']), ['key', 'SPACE'], ['key', 'TAB'],
  ['key', 'SPACE']];
const dialogs = [
  ['the Info box', [['key', 'alt+I']]],
  ['the Info box by a click on its button, the screen shown larger', [['click', '245 105']], 2],
  ['the change-password dialog', toChangePassword],
  ["F1's help window over the change-password dialog", [...toChangePassword, ['key', 'F1']]],
];
for (const [what, actions, scale = 1] of dialogs) {
  test(`configuration: ${what}, drawn as the headless build draws it`, async () => {
    const expected = await runHeadless(configure, { input: inputScript(actions) });
    assert.ok(expected.snapshot, 'the headless build shows nothing');
    assert.notEqual(compareImages(expected.snapshot, await dialogPicture(null)).differing, 0,
      'the input leaves the configuration dialog as it was');
    const page = await newPage(shared);
    await openDialog(page, null, scale);
    await play(page, actions);
    const { differing, first } = await waitForPicture(page, expected.snapshot);
    assert.equal(differing, 0, `pixels differ; ${first}`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}
