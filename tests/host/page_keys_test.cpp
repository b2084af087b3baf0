/*
 * Gives page_key_event the key name, position code and modifiers of a browser's key event and
 * checks the win::InputEvent that comes back. One table serves presses and releases: both must
 * report the same virtual key, but only a press may carry a character. Its rows show that the
 * character can outrank the position, as for the German Z on KeyY, and that the position steps in
 * where there is no usable character, as for a dead key.
 */
#include "host/web/page_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "host/keys/key_symbols.h"
#include "platform/win.h"

namespace {

using host::web::PageKeyState;
using win::KeyModifier;

// One key press and what is expected of it. The what text is printed on failure, since the loops
// run through all rows without stopping.
struct KeyCase {
  const char* what;
  std::string key;   // KeyboardEvent.key (UTF-8)
  std::string code;  // KeyboardEvent.code
  PageKeyState state;
  std::uint16_t virtual_key;
  // A single Windows-1252 byte, or 0 when nothing is typed. The euro sign's three UTF-8 bytes
  // become 0x80, for example.
  std::uint8_t character;
};

// What the German layout of Windows gives for the keys a visitor presses.
const KeyCase key_cases[] = {
    {"a letter", "a", "KeyA", {}, 'A', 'a'},
    {"a capital", "A", "KeyA", {.shift = true}, 'A', 'A'},
    {"the German Z key (US Y position)", "z", "KeyY", {}, 'Z', 'z'},
    {"an umlaut", "\xC3\xA4", "Quote", {}, 0xDE, 0xE4},
    {"an umlaut without a position (synthetic)", "\xC3\xB6", "", {}, 0xC0, 0xF6},
    {"sharp s", "\xC3\x9F", "Minus", {}, 0xDB, 0xDF},
    {"a shifted digit: the section sign", "\xC2\xA7", "Digit3", {.shift = true}, '3', 0xA7},
    {"space", " ", "Space", {}, win::VK_SPACE, ' '},
    {"AltGr's @ on the Q key", "@", "KeyQ", {.alt_graph = true}, 'Q', '@'},
    {"AltGr's euro sign", "\xE2\x82\xAC", "KeyE", {.ctrl = true, .alt = true, .alt_graph = true},
     'E', 0x80},
    {"a dead key: by position, no character", "Dead", "Backquote", {}, 0xDC, 0},
    {"a character Windows-1252 lacks, by position", "\xC5\x82", "KeyL", {}, 'L', 0},
    {"Ctrl+letter: its control character", "c", "KeyC", {.ctrl = true}, 'C', 3},
    {"Ctrl+digit: no character", "1", "Digit1", {.ctrl = true}, '1', 0},
    {"Enter", "Enter", "Enter", {}, win::VK_RETURN, '\r'},
    {"Escape", "Escape", "Escape", {}, win::VK_ESCAPE, 0x1B},
    {"Backspace", "Backspace", "Backspace", {}, win::VK_BACK, 0x08},
    {"Tab", "Tab", "Tab", {}, win::VK_TAB, '\t'},
    {"Delete types nothing", "Delete", "Delete", {}, win::VK_DELETE, 0},
    {"F1", "F1", "F1", {}, win::VK_F1, 0},
    {"F12", "F12", "F12", {}, win::VK_F12, 0},
    {"an arrow", "ArrowLeft", "ArrowLeft", {}, win::VK_LEFT, 0},
    {"Shift itself", "Shift", "ShiftLeft", {.shift = true}, win::VK_SHIFT, 0},
    {"the keypad's digit", "7", "Numpad7", {}, 0x67, '7'},
    {"the keypad without Num Lock: its cursor key", "Home", "Numpad7", {}, win::VK_HOME, 0},
    {"the keypad's Enter", "Enter", "NumpadEnter", {}, win::VK_RETURN, '\r'},
    {"the keypad's plus", "+", "NumpadAdd", {}, 0x6B, '+'},
    {"a key without a name of its own", "Meta", "MetaLeft", {}, host::keys::unknown_virtual_key, 0},
    {"a name longer than F12", "F13", "F13", {}, host::keys::unknown_virtual_key, 0},
};

// Ctrl with a letter types the letter's place in the alphabet, so c gives 3, yet the euro row has
// ctrl set and still expects its own character: alt_graph has to be considered before ctrl.
TEST(PageKeys, KeyDownsGiveTheGermanLayoutsKeysAndCharacters) {
  for (const KeyCase& c : key_cases) {
    const win::InputEvent event = host::web::page_key_event(true, c.key, c.code, c.state);
    EXPECT_EQ(event.kind, win::InputEvent::Kind::key_down) << c.what;
    EXPECT_EQ(event.virtual_key, c.virtual_key) << c.what;
    EXPECT_EQ(event.character, c.character) << c.what;
  }
}

TEST(PageKeys, KeyUpsCarryTheSameKeyAndNoCharacter) {
  for (const KeyCase& c : key_cases) {
    const win::InputEvent event = host::web::page_key_event(false, c.key, c.code, c.state);
    EXPECT_EQ(event.kind, win::InputEvent::Kind::key_up) << c.what;
    EXPECT_EQ(event.virtual_key, c.virtual_key) << c.what;
    // Compared with 0 and not with the table, whose character applies to presses only.
    EXPECT_EQ(event.character, 0) << c.what;
  }
}

TEST(PageKeys, AltGrIsCtrlAltToTheProgram) {
  // Key and position stay fixed so that the result depends on the state alone.
  const auto modifiers = [](PageKeyState state) {
    return host::web::page_key_event(true, "x", "KeyX", state).modifiers;
  };
  EXPECT_EQ(modifiers({}), KeyModifier::none);
  EXPECT_EQ(modifiers({.shift = true, .alt = true}), KeyModifier::shift | KeyModifier::alt);
  // alt_graph is enough by itself; ctrl and alt need not be set in the state.
  EXPECT_EQ(modifiers({.alt_graph = true}), KeyModifier::ctrl | KeyModifier::alt);
}

}  // namespace
