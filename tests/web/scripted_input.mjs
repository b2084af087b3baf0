// Input as the headless build's input scripts give it, played in the page: the same
// actions become the headless script (a line every 100 ms of its clock) and the page's
// events (keys of the German layout; clicks at screen pixels, mapped to the canvas as
// it is shown). An action is ['text', 'Grüße'], ['key', 'alt+O'] or ['click', 'X Y'].
import { GermanKeyboard } from './german_keys.mjs';

export async function play(page, actions) {
  const keyboard = await GermanKeyboard.of(page);
  for (const [kind, value] of actions) {
    if (kind === 'text') {
      await keyboard.type(value);
    } else if (kind === 'key') {
      await keyboard.key(value);
    } else {
      const [x, y] = value.split(' ').map(Number);
      const { box, width, height } = await page.locator('#screen').evaluate((canvas) => ({
        box: canvas.getBoundingClientRect().toJSON(), width: canvas.width, height: canvas.height,
      }));
      // The middle of the screen pixel.
      await page.mouse.click(box.x + ((x + 0.5) * box.width) / width,
        box.y + ((y + 0.5) * box.height) / height);
    }
  }
}

export function inputScript(actions, firstMs = 300) {
  return actions.map(([kind, value], i) => `${firstMs + 100 * i} ${kind} ${value}\n`).join('');
}
