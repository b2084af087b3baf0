/*
 * Turns one key of an xkbcommon keymap into the virtual-key code, the Windows-1252 byte and the
 * modifier set that the platform takes. The code lookup moves from what the layout says to where
 * the key sits: arithmetic on contiguous symbol ranges, then a table of named symbols, then tables
 * keyed by evdev code, and last a catch-all code. That order is part of the result, since an
 * earlier match hides the later ones. Nothing is remembered between calls; the caller tracks the
 * keyboard's state and passes it in.
 */
#include "host/keys/key_symbols.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <array>
#include <string_view>

#include "host/keys/virtual_keys.h"
#include "platform/backend.h"

namespace host::keys {

namespace {

struct SymbolCode {
  std::uint32_t symbol;
  std::uint16_t windows;
};

// Several symbols may share a code: both Shift keys give vk::shift, so the side is lost here.
// Shift+Tab commonly arrives as ISO_Left_Tab and needs its own row to remain a Tab. A linear
// search reads the table, so the rows need no sorting.
constexpr std::array named_keys{
    SymbolCode{XKB_KEY_BackSpace, vk::back},     SymbolCode{XKB_KEY_Tab, vk::tab},
    SymbolCode{XKB_KEY_ISO_Left_Tab, vk::tab},   SymbolCode{XKB_KEY_Clear, vk::clear},
    SymbolCode{XKB_KEY_Return, vk::enter},       SymbolCode{XKB_KEY_KP_Enter, vk::enter},
    SymbolCode{XKB_KEY_Shift_L, vk::shift},      SymbolCode{XKB_KEY_Shift_R, vk::shift},
    SymbolCode{XKB_KEY_Control_L, vk::control},  SymbolCode{XKB_KEY_Control_R, vk::control},
    SymbolCode{XKB_KEY_Alt_L, vk::menu},         SymbolCode{XKB_KEY_Alt_R, vk::menu},
    SymbolCode{XKB_KEY_ISO_Level3_Shift, vk::menu}, SymbolCode{XKB_KEY_Mode_switch, vk::menu},
    SymbolCode{XKB_KEY_Pause, vk::pause},        SymbolCode{XKB_KEY_Caps_Lock, vk::capital},
    SymbolCode{XKB_KEY_Escape, vk::escape},      SymbolCode{XKB_KEY_space, vk::space},
    SymbolCode{XKB_KEY_Prior, vk::prior},        SymbolCode{XKB_KEY_Next, vk::next},
    SymbolCode{XKB_KEY_End, vk::end},            SymbolCode{XKB_KEY_Home, vk::home},
    SymbolCode{XKB_KEY_Left, vk::left},          SymbolCode{XKB_KEY_Up, vk::up},
    SymbolCode{XKB_KEY_Right, vk::right},        SymbolCode{XKB_KEY_Down, vk::down},
    SymbolCode{XKB_KEY_Print, vk::snapshot},     SymbolCode{XKB_KEY_Insert, vk::insert},
    SymbolCode{XKB_KEY_Delete, vk::del},         SymbolCode{XKB_KEY_KP_Multiply, vk::multiply},
    SymbolCode{XKB_KEY_KP_Add, vk::add},         SymbolCode{XKB_KEY_KP_Subtract, vk::subtract},
    SymbolCode{XKB_KEY_KP_Decimal, vk::decimal}, SymbolCode{XKB_KEY_KP_Separator, vk::decimal},
    SymbolCode{XKB_KEY_KP_Delete, vk::del},      SymbolCode{XKB_KEY_KP_Divide, vk::divide},
    SymbolCode{XKB_KEY_Num_Lock, vk::numlock},   SymbolCode{XKB_KEY_Scroll_Lock, vk::scroll},
    SymbolCode{XKB_KEY_KP_Home, vk::home},       SymbolCode{XKB_KEY_KP_End, vk::end},
    SymbolCode{XKB_KEY_KP_Prior, vk::prior},     SymbolCode{XKB_KEY_KP_Next, vk::next},
    SymbolCode{XKB_KEY_KP_Left, vk::left},       SymbolCode{XKB_KEY_KP_Up, vk::up},
    SymbolCode{XKB_KEY_KP_Right, vk::right},     SymbolCode{XKB_KEY_KP_Down, vk::down},
    SymbolCode{XKB_KEY_KP_Insert, vk::insert},   SymbolCode{XKB_KEY_KP_Begin, vk::clear},
};

// The evdev codes of the keys that Windows 3.1 knows only by their "OEM" codes of the
// US keyboard, so they go by their position; and the letters' positions, for layouts
// whose letters are not Latin.
struct PositionCode {
  std::uint32_t evdev;
  std::uint16_t windows;
};
constexpr std::array punctuation_keys{
    PositionCode{39, 0xBA},  // ; (German: ö)
    PositionCode{13, 0xBB},  // =
    PositionCode{51, 0xBC},  // ,
    PositionCode{12, 0xBD},  // - (German: ß)
    PositionCode{52, 0xBE},  // .
    PositionCode{53, 0xBF},  // /
    PositionCode{41, 0xC0},  // ` (German: ^)
    PositionCode{26, 0xDB},  // [ (German: ü)
    PositionCode{43, 0xDC},  // backslash (German: #)
    PositionCode{27, 0xDD},  // ] (German: +)
    PositionCode{40, 0xDE},  // ' (German: ä)
    PositionCode{86, 0xE2},  // the key beside the left Shift (German: < >)
};
using std::string_view_literals::operator""sv;
// The NULs fill the codes between the letter rows: index 14 is A (evdev 30) and index 28 is Z
// (evdev 44). The sv suffix keeps the full length of 35; a view made from a plain literal would
// end at the first NUL.
constexpr std::string_view letters_by_position =  // evdev codes 16..50
    "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM"sv;
constexpr std::uint32_t first_letter_code = 16;

}  // namespace

std::uint16_t virtual_key(std::uint32_t unshifted, std::uint32_t shown, std::uint32_t evdev_code) {
  // Windows codes for letters are the ASCII capitals, so 'c' gives 'A' + 2 = 0x43.
  if (unshifted >= XKB_KEY_a && unshifted <= XKB_KEY_z) {
    return static_cast<std::uint16_t>('A' + (unshifted - XKB_KEY_a));
  }
  if (unshifted >= XKB_KEY_A && unshifted <= XKB_KEY_Z) return static_cast<std::uint16_t>(unshifted);
  if (unshifted >= XKB_KEY_0 && unshifted <= XKB_KEY_9) return static_cast<std::uint16_t>(unshifted);
  // The F symbols and codes both run without gaps: F5 gives 0x70 + 4 = 0x74.
  if (unshifted >= XKB_KEY_F1 && unshifted <= XKB_KEY_F12) {
    return static_cast<std::uint16_t>(vk::f1 + (unshifted - XKB_KEY_F1));
  }
  // The keypad's digits exist only with Num Lock on; without it they are cursor keys.
  if (shown >= XKB_KEY_KP_0 && shown <= XKB_KEY_KP_9) {
    return static_cast<std::uint16_t>(vk::numpad0 + (shown - XKB_KEY_KP_0));
  }
  // The present symbol goes first because Num Lock changes a keypad key's meaning: the point key
  // shows KP_Decimal with it on, though its first level is usually KP_Delete.
  for (const SymbolCode& entry : named_keys) {
    if (entry.symbol == shown) return entry.windows;
  }
  // A modifier can turn a key into a symbol the table lacks, as Ctrl commonly turns Pause into
  // Break; the first level still finds it.
  for (const SymbolCode& entry : named_keys) {
    if (entry.symbol == unshifted) return entry.windows;
  }
  for (const PositionCode& entry : punctuation_keys) {
    if (entry.evdev == evdev_code) return entry.windows;
  }
  // The lower bound must be tested first: the subtraction is unsigned, and a code below 16 would
  // wrap to a huge index.
  if (evdev_code >= first_letter_code &&
      evdev_code - first_letter_code < letters_by_position.size() &&
      letters_by_position[evdev_code - first_letter_code] != '\0') {
    return static_cast<std::uint16_t>(letters_by_position[evdev_code - first_letter_code]);
  }
  return unknown_virtual_key;
}

// Returns 0 for a key that types nothing, including a character that Windows-1252 cannot express.
std::uint8_t typed_character(char32_t code) {
  // Return, Escape, Tab, Backspace and Ctrl+A..Ctrl+Z.
  if (code >= 0x01 && code <= 0x1B) return static_cast<std::uint8_t>(code);
  if (code < 0x20 || code == 0x7F) return 0;
  return win::windows_1252::from_unicode(code).value_or(0);
}

win::KeyModifier modifiers(const ModifierState& state) {
  win::KeyModifier set = win::KeyModifier::none;
  if (state.shift) set = set | win::KeyModifier::shift;
  if (state.ctrl) set = set | win::KeyModifier::ctrl;
  if (state.alt) set = set | win::KeyModifier::alt;
  // Joined to whatever is already set, so AltGr with Ctrl held looks the same as AltGr alone.
  if (state.alt_gr) set = set | win::KeyModifier::ctrl | win::KeyModifier::alt;
  return set;
}

}  // namespace host::keys
