// Keys of a Linux keyboard (evdev key codes and X key symbols, which xkbcommon shares) as
// the platform's virtual keys and Windows-1252 characters, one table for X11 and Wayland.
//
// Implements: the virtual-key code (letters, digits, F1..F12, editing and cursor keys,
// keypad, Shift/Ctrl/Alt, the punctuation keys at their US positions, so that a German
// keyboard's umlauts get the codes they get on X11), the character a key types from
// the Unicode value the keymap gives it, and the modifiers.
// Does not implement: reading the keymap or tracking its state (the backends' input).
// Plain functions over numbers, so that the tables can be tested without a display. An
// X11 key code is the evdev code + 8.
#pragma once

#include <cstdint>

#include "platform/backend.h"

namespace host::keys {

// The virtual-key code for keys without one of their own, so that every key still
// reaches the program as a key press.
inline constexpr std::uint16_t unknown_virtual_key = 0xFF;

// `unshifted` is the key's symbol at the first level of the active layout (a German
// keyboard's Y key gives 'y' whatever the modifiers), `shown` its symbol in the present
// state (the keypad's digits or cursor keys as Num Lock says), `evdev_code` the key's
// position.
std::uint16_t virtual_key(std::uint32_t unshifted, std::uint32_t shown, std::uint32_t evdev_code);

// The character a key press types: `code` is what xkbcommon says it types in the
// present state, with Ctrl already folded in (Ctrl+A is 1). Return, Escape, Tab,
// Backspace and Ctrl+letter keep their control characters; other control characters
// and Delete type nothing.
std::uint8_t typed_character(char32_t code);

struct ModifierState {
  bool shift = false, ctrl = false, alt = false;
  bool alt_gr = false;  // the third level's shift
};
// AltGr is Ctrl+Alt to Windows, as on X11.
win::KeyModifier modifiers(const ModifierState& state);

}  // namespace host::keys
