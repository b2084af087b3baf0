// The page's keyboard events (KeyboardEvent.key, .code and the modifier keys' state) as
// the platform's virtual keys and the Windows-1252 characters of the German layout.
//
// Implements: the virtual key of a key that types a character as the German layout of
// Windows has it (host/headless/german_layout.h: ä is VK_OEM_7, the Z key types z); of
// the named keys (Enter, the arrows, F1..F12, Shift/Ctrl/Alt, the keypad); of a key whose
// character the German layout types only with AltGr or not at all, or a dead key, by the
// key's position (.code) on a German keyboard; every other key is
// host::keys::unknown_virtual_key, so that it still reaches the program. The character
// comes from .key, the text the visitor's own layout typed: Windows-1252, with the control
// characters of Enter, Escape, Tab, Backspace and Ctrl+letter; AltGr is Ctrl+Alt to
// Windows and types its character.
// Does not implement: the listening (the page's glue, host/web/page_glue.js) and IME
// composition, whose keys the glue never hands over.
// Pure functions, so that the tables are tested natively.
#pragma once

#include <string_view>

#include "platform/backend.h"

namespace host::web {

struct PageKeyState {
  bool shift = false, ctrl = false, alt = false;
  bool alt_graph = false;  // getModifierState("AltGraph")
};

// A keydown (`down`) or keyup as the platform's input event.
win::InputEvent page_key_event(bool down, std::string_view key, std::string_view code,
                               const PageKeyState& state);

}  // namespace host::web
