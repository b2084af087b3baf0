// The German keyboard layout, as the saver's users had it: which key (and Shift) types a
// Windows-1252 character, and which character a key press types.
//
// Contract: pure functions over a fixed table; used by the input scripts, which turn
// typed text into the key presses of this layout. Characters that the layout types only
// with AltGr, or not at all, have no key here (virtual key 0).
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace host {

struct KeyStroke {
  std::uint16_t virtual_key = 0;
  bool shift = false;
};

// Which key of the layout types a Windows-1252 character; virtual key 0 when none does
// without AltGr.
KeyStroke key_for_character(std::uint8_t c);

// The character a key_down carries: what the key types, none with Ctrl; with Alt only a
// letter or digit.
std::uint8_t typed_character(std::uint16_t virtual_key, win::KeyModifier modifiers);

}  // namespace host
