// Key presses as a browser reports them with the German layout, sent through the
// DevTools protocol (Input.dispatchKeyEvent), so that a page sees the same KeyboardEvent
// key, code and keyCode as a visitor's German keyboard gives: "ä" is the key beside "ö"
// (code Quote), "z" lies where the US layout has "y". Both the text that a test types and
// the named keys of the headless build's input scripts (RETURN, alt+O, ...) are known.

const alt = 1, shift = 8;

// Characters that are not a letter or digit: [code, Windows virtual key, with Shift].
const symbols = {
  ' ': ['Space', 32, false],
  'ä': ['Quote', 222, false], 'Ä': ['Quote', 222, true],
  'ö': ['Semicolon', 192, false], 'Ö': ['Semicolon', 192, true],
  'ü': ['BracketLeft', 186, false], 'Ü': ['BracketLeft', 186, true],
  'ß': ['Minus', 219, false], '?': ['Minus', 219, true],
  '-': ['Slash', 189, false], '_': ['Slash', 189, true],
  '.': ['Period', 190, false], ':': ['Period', 190, true],
  ',': ['Comma', 188, false], ';': ['Comma', 188, true],
  '+': ['BracketRight', 187, false], '*': ['BracketRight', 187, true],
  '#': ['Backslash', 191, false], "'": ['Backslash', 191, true],
};
const shiftedDigits = '=!"§$%&/()';

function characterKey(character) {
  const lower = character.toLowerCase();
  if (/^[a-z]$/.test(lower)) {
    const position = { z: 'Y', y: 'Z' }[lower] ?? lower.toUpperCase();
    return { key: character, code: `Key${position}`, keyCode: lower.toUpperCase().charCodeAt(0),
             text: character, shift: character !== lower };
  }
  if (/^[0-9]$/.test(character)) {
    return { key: character, code: `Digit${character}`, keyCode: character.charCodeAt(0),
             text: character, shift: false };
  }
  const digit = shiftedDigits.indexOf(character);
  if (digit >= 0) {
    return { key: character, code: `Digit${digit}`, keyCode: 48 + digit, text: character,
             shift: true };
  }
  const symbol = symbols[character];
  if (!symbol) throw new Error(`no key of the German layout types ${JSON.stringify(character)}`);
  const [code, keyCode, withShift] = symbol;
  return { key: character, code, keyCode, text: character, shift: withShift };
}

const namedKeys = {
  RETURN: { key: 'Enter', code: 'Enter', keyCode: 13, text: '\r' },
  ESCAPE: { key: 'Escape', code: 'Escape', keyCode: 27 },
  TAB: { key: 'Tab', code: 'Tab', keyCode: 9 },
  SPACE: { key: ' ', code: 'Space', keyCode: 32, text: ' ' },
  BACK: { key: 'Backspace', code: 'Backspace', keyCode: 8 },
  DELETE: { key: 'Delete', code: 'Delete', keyCode: 46 },
  LEFT: { key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37 },
  RIGHT: { key: 'ArrowRight', code: 'ArrowRight', keyCode: 39 },
  UP: { key: 'ArrowUp', code: 'ArrowUp', keyCode: 38 },
  DOWN: { key: 'ArrowDown', code: 'ArrowDown', keyCode: 40 },
  F1: { key: 'F1', code: 'F1', keyCode: 112 },
};
const modifierKeys = {
  alt: { key: 'Alt', code: 'AltLeft', keyCode: 18, bit: alt },
  shift: { key: 'Shift', code: 'ShiftLeft', keyCode: 16, bit: shift },
};

async function send(session, type, stroke, modifiers) {
  await session.send('Input.dispatchKeyEvent', {
    type: type === 'keyDown' && !stroke.text ? 'rawKeyDown' : type,
    key: stroke.key,
    code: stroke.code,
    windowsVirtualKeyCode: stroke.keyCode,
    nativeVirtualKeyCode: stroke.keyCode,
    modifiers,
    ...(type === 'keyDown' && stroke.text ? { text: stroke.text, unmodifiedText: stroke.text } : {}),
  });
}

// One press of `stroke` with the modifiers named (held down before it, let go after).
async function press(session, stroke, held) {
  let modifiers = 0;
  for (const name of held) {
    modifiers |= modifierKeys[name].bit;
    await send(session, 'keyDown', modifierKeys[name], modifiers);
  }
  // With Alt, a key types nothing into the page.
  const typed = held.includes('alt') ? { ...stroke, text: undefined } : stroke;
  await send(session, 'keyDown', typed, modifiers);
  await send(session, 'keyUp', typed, modifiers);
  for (const name of [...held].reverse()) {
    modifiers &= ~modifierKeys[name].bit;
    await send(session, 'keyUp', modifierKeys[name], modifiers);
  }
}

export class GermanKeyboard {
  constructor(session) {
    this.session = session;
  }

  static async of(page) {
    return new GermanKeyboard(await page.context().newCDPSession(page));
  }

  async type(text) {
    for (const character of text) {
      const stroke = characterKey(character);
      await press(this.session, stroke, stroke.shift ? ['shift'] : []);
    }
  }

  // A key as the input scripts name it: RETURN, TAB, F1, a letter or digit, with any of
  // the prefixes alt+ and shift+ (alt+O).
  async key(name) {
    const parts = name.split('+');
    const base = parts.pop();
    const held = parts.map((part) => part.toLowerCase());
    const stroke = namedKeys[base.toUpperCase()] ?? characterKey(base.toLowerCase());
    await press(this.session, stroke, held);
  }
}
