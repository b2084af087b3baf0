// SDL keyboard and mouse events as the platform's InputEvents.
//
// Implements: the virtual-key table (letters, digits, F1..F12, editing and cursor keys,
// keypad, Shift/Ctrl/Alt, the punctuation keys at their US positions), the
// Windows-1252 character that a key types (from the text SDL reports for it, else from
// the key and the modifiers for ASCII), modifiers, mouse moves and buttons with window
// coordinates turned into screen pixels.
// Does not implement: the wheel and the extra buttons (the mice of the time had
// neither; they do not wake the saver), text that comes without a key (input-method
// commits), which has no key message to ride on. Window events, quit and text events
// are the backend's (sdl_backend.cpp).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/sdl/viewport.h"
#include "platform/backend.h"

namespace host::sdl {

// The virtual-key code of a key; keys without one give unknown_virtual_key, so that
// every key still reaches the program as a key press.
inline constexpr std::uint16_t unknown_virtual_key = 0xFF;
std::uint16_t virtual_key(const SDL_Keysym& key);

// The Windows-1252 byte of the first character of UTF-8 text, 0 when the text is empty,
// malformed, a control character, or has no Windows-1252 form.
std::uint8_t windows_1252(std::string_view utf8);

// The character a key press types: `text` is what SDL reported typed by it (empty when
// nothing), which covers umlauts, dead keys and every layout. Without text, Return,
// Escape, Tab and Backspace give their control characters, Ctrl+letter 1..26, and a
// letter or ASCII key with Alt its own character (Alt+letter chooses dialog items).
std::uint8_t typed_character(const SDL_Keysym& key, std::string_view text);

win::KeyModifier modifiers(std::uint16_t sdl_mod);

// A key, mouse-motion or mouse-button event as an InputEvent; nothing for other
// events. `text` is the text typed by a key-down event (see typed_character).
std::optional<win::InputEvent> translate(const SDL_Event& event, const Viewport& viewport,
                                         std::string_view text);

}  // namespace host::sdl
