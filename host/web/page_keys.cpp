/*
 * Turns one keyboard event of the page into a platform input event. The key's text is decoded to a
 * single character and, where possible, to its Windows-1252 byte; both results then feed two
 * separate choices, the virtual key and the typed character. The virtual key is sought in a fixed
 * order in which the first hit wins: keypad, layout character, function key, named key, position.
 * The tables are constant and nothing is remembered between events.
 */
#include "host/web/page_keys.h"

#include <array>
#include <utility>

#include "host/headless/german_layout.h"
#include "host/keys/key_symbols.h"
#include "host/keys/virtual_keys.h"
#include "platform/windows_1252.h"

namespace host::web {

namespace {

using std::string_view_literals::operator""sv;

struct NamedKey {
  std::string_view key;
  std::uint16_t windows;
};
constexpr std::array named_keys{
    NamedKey{"Enter"sv, vk::enter},         NamedKey{"Escape"sv, vk::escape},
    NamedKey{"Tab"sv, vk::tab},             NamedKey{"Backspace"sv, vk::back},
    NamedKey{"Delete"sv, vk::del},          NamedKey{"Insert"sv, vk::insert},
    NamedKey{"Home"sv, vk::home},           NamedKey{"End"sv, vk::end},
    NamedKey{"PageUp"sv, vk::prior},        NamedKey{"PageDown"sv, vk::next},
    NamedKey{"ArrowLeft"sv, vk::left},      NamedKey{"ArrowUp"sv, vk::up},
    NamedKey{"ArrowRight"sv, vk::right},    NamedKey{"ArrowDown"sv, vk::down},
    NamedKey{"Shift"sv, vk::shift},         NamedKey{"Control"sv, vk::control},
    NamedKey{"Alt"sv, vk::menu},            NamedKey{"AltGraph"sv, vk::menu},
    NamedKey{"Pause"sv, vk::pause},         NamedKey{"CapsLock"sv, vk::capital},
    NamedKey{"NumLock"sv, vk::numlock},     NamedKey{"ScrollLock"sv, vk::scroll},
    NamedKey{"PrintScreen"sv, vk::snapshot}, NamedKey{"Clear"sv, vk::clear},
};

// The keypad's keys by position, where Num Lock makes them type.
struct PositionKey {
  std::string_view code;
  std::uint16_t windows;
};
// The point and the comma position share one virtual key, whichever separator the visitor's layout
// types there.
constexpr std::array keypad_keys{
    PositionKey{"NumpadMultiply"sv, vk::multiply}, PositionKey{"NumpadAdd"sv, vk::add},
    PositionKey{"NumpadSubtract"sv, vk::subtract}, PositionKey{"NumpadDivide"sv, vk::divide},
    PositionKey{"NumpadDecimal"sv, vk::decimal},   PositionKey{"NumpadComma"sv, vk::decimal},
};

// What each key of a German keyboard types without Shift, by its position: the key's
// virtual key is then the German layout's for that character.
struct PositionCharacter {
  std::string_view code;
  std::uint8_t character;
};
// The position names follow the US keyboard, hence KeyY with 'z' and KeyZ with 'y'. The characters
// are Windows-1252 bytes, so 0xFC is ü.
constexpr std::array german_positions{
    PositionCharacter{"Minus"sv, 0xDF},       PositionCharacter{"Equal"sv, 0xB4},
    PositionCharacter{"BracketLeft"sv, 0xFC}, PositionCharacter{"BracketRight"sv, '+'},
    PositionCharacter{"Backslash"sv, '#'},    PositionCharacter{"Semicolon"sv, 0xF6},
    PositionCharacter{"Quote"sv, 0xE4},       PositionCharacter{"Backquote"sv, '^'},
    PositionCharacter{"Comma"sv, ','},        PositionCharacter{"Period"sv, '.'},
    PositionCharacter{"Slash"sv, '-'},        PositionCharacter{"IntlBackslash"sv, '<'},
    PositionCharacter{"Space"sv, ' '},        PositionCharacter{"KeyY"sv, 'z'},
    PositionCharacter{"KeyZ"sv, 'y'},
};

// The one character that `key` names, or 0 when it names a key ("Enter") or nothing.
char32_t single_character(std::string_view key) {
  const std::optional<win::windows_1252::DecodedCharacter> first =
      win::windows_1252::decode_utf8(key);
  // The character must fill the whole text: "Enter" decodes to E with length 1 of 5 and gives 0,
  // while "ä" has length 2 of 2 and gives 0xE4.
  if (!first || first->length != key.size()) return 0;
  return first->code;
}

std::uint16_t key_by_position(std::string_view code) {
  // Searched before the letter rule below, which would otherwise return Y for KeyY and Z for KeyZ.
  for (const PositionCharacter& entry : german_positions) {
    if (entry.code == code) return key_for_character(entry.character).virtual_key;
  }
  // Windows' virtual keys for letters and digits equal their ASCII codes, so KeyQ gives 'Q' and
  // Digit7 gives '7'.
  if (code.size() == 4 && code.substr(0, 3) == "Key"sv && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<std::uint16_t>(code[3]);
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit"sv && code[5] >= '0' && code[5] <= '9') {
    return static_cast<std::uint16_t>(code[5]);
  }
  return 0;
}

std::uint16_t keypad_key(std::string_view code, char32_t typed) {
  if (code.substr(0, 6) != "Numpad"sv) return 0;
  // The digit comes from the typed text, not from the position, because the same key without Num
  // Lock names a cursor key. A typed 7 gives numpad0 + 7.
  if (typed >= '0' && typed <= '9') return static_cast<std::uint16_t>(vk::numpad0 + (typed - '0'));
  if (code == "NumpadEnter"sv) return vk::enter;
  if (typed == 0) return 0;  // without Num Lock: the cursor key that .key names
  for (const PositionKey& entry : keypad_keys) {
    if (entry.code == code) return entry.windows;
  }
  return 0;
}

std::uint16_t virtual_key(std::string_view key, std::string_view code, char32_t typed,
                          std::optional<std::uint8_t> character) {
  // The keypad goes first: its plus also types '+', which the character lookup below would turn
  // into a key of the main block.
  if (const std::uint16_t keypad = keypad_key(code, typed); keypad != 0) return keypad;
  if (character) {
    // A stroke without a virtual key is no answer, and the search goes on towards the key's
    // position.
    if (const KeyStroke stroke = key_for_character(*character); stroke.virtual_key != 0) {
      return stroke.virtual_key;
    }
  }
  // "F12" counts up to 12 and gives f1 + 11. A lone "F" is too short and stays a letter, and "Fn"
  // ends at 0 and falls through to the lookups below.
  if (key.size() >= 2 && key[0] == 'F' && key.size() <= 3) {
    int number = 0;
    for (const char digit : key.substr(1)) {
      number = digit >= '0' && digit <= '9' ? number * 10 + (digit - '0') : 0;
    }
    if (number >= 1 && number <= 12) return static_cast<std::uint16_t>(vk::f1 + number - 1);
  }
  for (const NamedKey& entry : named_keys) {
    if (entry.key == key) return entry.windows;
  }
  // Dead keys end up here: "Dead" on Equal is no single character and no named key, so the
  // position supplies 0xB4 and the layout its key.
  if (const std::uint16_t position = key_by_position(code); position != 0) return position;
  return keys::unknown_virtual_key;
}

std::uint8_t typed_character(std::string_view key, char32_t typed,
                             std::optional<std::uint8_t> character, const PageKeyState& state) {
  // These four keys have names longer than one character, so `typed` is 0 for them and the test
  // further down would drop them.
  if (key == "Enter"sv) return '\r';
  if (key == "Escape"sv) return 0x1B;
  if (key == "Tab"sv) return '\t';
  if (key == "Backspace"sv) return 0x08;
  if (!character || typed < 0x20 || typed == 0x7F) return 0;
  // Ctrl with a letter types its control character, as Windows' TranslateMessage makes
  // it; AltGr's Ctrl+Alt types what the layout puts there.
  if (state.ctrl && !state.alt_graph) {
    // Folding to upper case makes Shift irrelevant: Ctrl with c or C gives 3. Ctrl with anything
    // but A to Z, such as 5, types nothing.
    const char32_t upper = typed >= 'a' && typed <= 'z' ? typed - 'a' + 'A' : typed;
    return upper >= 'A' && upper <= 'Z' ? static_cast<std::uint8_t>(upper - 'A' + 1) : 0;
  }
  return *character;
}

// AltGr is Ctrl+Alt to Windows, as on X11 (host/keys).
win::KeyModifier modifiers(const PageKeyState& state) {
  using win::KeyModifier;
  KeyModifier set = KeyModifier::none;
  if (state.shift) set = set | KeyModifier::shift;
  if (state.ctrl || state.alt_graph) set = set | KeyModifier::ctrl;
  if (state.alt || state.alt_graph) set = set | KeyModifier::alt;
  return set;
}

}  // namespace

win::InputEvent page_key_event(bool down, std::string_view key, std::string_view code,
                               const PageKeyState& state) {
  const char32_t typed = single_character(key);
  // A Cyrillic я decodes but has no Windows-1252 byte: `character` stays empty, the virtual key
  // comes from the position, and nothing is typed.
  const std::optional<std::uint8_t> character =
      typed != 0 ? win::windows_1252::from_unicode(typed) : std::nullopt;
  win::InputEvent event;
  event.kind = down ? win::InputEvent::Kind::key_down : win::InputEvent::Kind::key_up;
  event.virtual_key = virtual_key(key, code, typed, character);
  event.modifiers = modifiers(state);
  // Only a press types; a release keeps the event's default character.
  if (down) event.character = typed_character(key, typed, character, state);
  return event;
}

}  // namespace host::web
