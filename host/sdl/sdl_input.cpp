/*
 * Turns SDL's key, mouse-motion and mouse-button events into the platform's InputEvents. The entry
 * point is translate, which picks the fields to fill by event type: keys go through virtual_key,
 * modifiers and, on a press, typed_character, while mouse positions go through the caller's
 * Viewport. Nothing is kept between calls; the one thing read from outside the arguments is SDL's
 * current modifier state, for mouse buttons. The lookup tables are constant.
 */
#include "host/sdl/sdl_input.h"

#include <array>
#include <utility>

#include "host/keys/virtual_keys.h"

namespace host::sdl {

namespace {

// Matched on the keycode, which is what the layout makes of the key, whereas ScanCode below is
// matched on the physical position.
struct KeyCode {
  SDL_Keycode sdl;
  std::uint16_t windows;
};

// Several SDL keys may share one Windows code: left and right Shift both give vk::shift, and the
// keypad's Enter gives vk::enter. The search is linear and stops at the first match, so a keycode
// listed twice would use its earlier row.
constexpr std::array named_keys{
    KeyCode{SDLK_BACKSPACE, vk::back},   KeyCode{SDLK_TAB, vk::tab},
    KeyCode{SDLK_CLEAR, vk::clear},      KeyCode{SDLK_RETURN, vk::enter},
    KeyCode{SDLK_RETURN2, vk::enter},    KeyCode{SDLK_KP_ENTER, vk::enter},
    KeyCode{SDLK_LSHIFT, vk::shift},     KeyCode{SDLK_RSHIFT, vk::shift},
    KeyCode{SDLK_LCTRL, vk::control},    KeyCode{SDLK_RCTRL, vk::control},
    KeyCode{SDLK_LALT, vk::menu},        KeyCode{SDLK_RALT, vk::menu},
    KeyCode{SDLK_MODE, vk::menu},        KeyCode{SDLK_PAUSE, vk::pause},
    KeyCode{SDLK_CAPSLOCK, vk::capital}, KeyCode{SDLK_ESCAPE, vk::escape},
    KeyCode{SDLK_SPACE, vk::space},      KeyCode{SDLK_PAGEUP, vk::prior},
    KeyCode{SDLK_PAGEDOWN, vk::next},    KeyCode{SDLK_END, vk::end},
    KeyCode{SDLK_HOME, vk::home},        KeyCode{SDLK_LEFT, vk::left},
    KeyCode{SDLK_UP, vk::up},            KeyCode{SDLK_RIGHT, vk::right},
    KeyCode{SDLK_DOWN, vk::down},        KeyCode{SDLK_PRINTSCREEN, vk::snapshot},
    KeyCode{SDLK_INSERT, vk::insert},    KeyCode{SDLK_DELETE, vk::del},
    KeyCode{SDLK_KP_MULTIPLY, vk::multiply}, KeyCode{SDLK_KP_PLUS, vk::add},
    KeyCode{SDLK_KP_MINUS, vk::subtract},    KeyCode{SDLK_KP_PERIOD, vk::decimal},
    KeyCode{SDLK_KP_DECIMAL, vk::decimal},   KeyCode{SDLK_KP_DIVIDE, vk::divide},
    KeyCode{SDLK_NUMLOCKCLEAR, vk::numlock}, KeyCode{SDLK_SCROLLLOCK, vk::scroll},
};

// The punctuation keys have no code of their own in Windows 3.1's table beyond the
// "OEM" codes of the US keyboard, so they go by their position.
struct ScanCode {
  SDL_Scancode sdl;
  std::uint16_t windows;
};
constexpr std::array punctuation_keys{
    ScanCode{SDL_SCANCODE_SEMICOLON, 0xBA},    ScanCode{SDL_SCANCODE_EQUALS, 0xBB},
    ScanCode{SDL_SCANCODE_COMMA, 0xBC},        ScanCode{SDL_SCANCODE_MINUS, 0xBD},
    ScanCode{SDL_SCANCODE_PERIOD, 0xBE},       ScanCode{SDL_SCANCODE_SLASH, 0xBF},
    ScanCode{SDL_SCANCODE_GRAVE, 0xC0},        ScanCode{SDL_SCANCODE_LEFTBRACKET, 0xDB},
    ScanCode{SDL_SCANCODE_BACKSLASH, 0xDC},    ScanCode{SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    ScanCode{SDL_SCANCODE_APOSTROPHE, 0xDE},   ScanCode{SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

}  // namespace

// Goes from the layout's meaning of the key to its position, and the order matters: with positions
// first, a layout that moves its letters would report the US ones. On a German keyboard ö matches
// no keycode test, but its scancode is SDL_SCANCODE_SEMICOLON, so it gives 0xBA.
std::uint16_t virtual_key(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<std::uint16_t>('A' + (sym - SDLK_a));
  // SDL's digit keycodes are the ASCII codes, 0x30 to 0x39, which are also the Windows virtual
  // keys.
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<std::uint16_t>(sym);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<std::uint16_t>(vk::f1 + (sym - SDLK_F1));
  // SDL numbers the keypad 1 to 9 and then 0, so 0 cannot join this range and has its own test
  // below. Keypad 3 gives numpad0 + 1 + 2.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
    return static_cast<std::uint16_t>(vk::numpad0 + 1 + (sym - SDLK_KP_1));
  }
  if (sym == SDLK_KP_0) return vk::numpad0;
  for (const KeyCode& entry : named_keys) {
    if (entry.sdl == sym) return entry.windows;
  }
  // Punctuation, and the letters of other layouts that sit there (a German keyboard's
  // umlauts).
  for (const ScanCode& entry : punctuation_keys) {
    if (entry.sdl == key.scancode) return entry.windows;
  }
  // A layout that puts a letter where the US keyboard has one still gives its letter.
  if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
    // Reached when the keycode is no Latin letter, as on a Cyrillic layout. SDL's letter scancodes
    // run from A to Z without gaps, so the key at the US position of C gives 'A' + 2.
    return static_cast<std::uint16_t>('A' + (key.scancode - SDL_SCANCODE_A));
  }
  return unknown_virtual_key;
}

std::uint8_t windows_1252(std::string_view utf8) {
  const std::optional<win::windows_1252::DecodedCharacter> decoded =
      win::windows_1252::decode_utf8(utf8);
  // The test is on the Unicode value, before the conversion: the euro sign, U+20AC, passes it and
  // becomes byte 0x80.
  if (!decoded || decoded->code < 0x20 || decoded->code == 0x7F) return 0;
  return win::windows_1252::from_unicode(decoded->code).value_or(0);
}

std::uint8_t typed_character(const SDL_Keysym& key, std::string_view text) {
  const std::uint16_t mod = key.mod;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  // Text decides alone: if it has no Windows-1252 form the result is 0, with no fallback to the
  // key.
  if (!text.empty()) return windows_1252(text);
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_TAB: return 0x09;
    case SDLK_BACKSPACE: return 0x08;
    default: break;
  }
  const SDL_Keycode sym = key.sym;
  const bool letter = sym >= SDLK_a && sym <= SDLK_z;
  // Ctrl with Alt is AltGr on many layouts; those keys report their text above.
  if (ctrl && !alt) {
    // Ctrl+C gives 3. Return, Escape, Tab and Backspace have already returned above, so Ctrl does
    // not change them.
    return letter ? static_cast<std::uint8_t>(sym - SDLK_a + 1) : 0;
  }
  if (letter) {
    // Caps Lock turns letters only.
    const bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
    // Shift and Caps Lock cancel each other: Alt+F gives 'f', with either of them 'F', with both
    // 'f' again.
    return static_cast<std::uint8_t>((upper ? 'A' : 'a') + (sym - SDLK_a));
  }
  // Other ASCII keys: their shifted forms depend on the layout, which only the text
  // knows, so only the plain key is certain.
  if (sym >= 0x20 && sym < 0x7F && (mod & KMOD_SHIFT) == 0) return static_cast<std::uint8_t>(sym);
  return 0;
}

// Each KMOD mask used here except KMOD_MODE covers the left and the right key, so either one sets
// the flag.
win::KeyModifier modifiers(std::uint16_t sdl_mod) {
  win::KeyModifier set = win::KeyModifier::none;
  if (sdl_mod & KMOD_SHIFT) set = set | win::KeyModifier::shift;
  if (sdl_mod & KMOD_CTRL) set = set | win::KeyModifier::ctrl;
  if (sdl_mod & KMOD_ALT) set = set | win::KeyModifier::alt;
  // AltGr is Ctrl+Alt to Windows, so the characters it types stay plain key messages.
  if (sdl_mod & KMOD_MODE) set = set | win::KeyModifier::ctrl | win::KeyModifier::alt;
  return set;
}

std::optional<win::InputEvent> translate(const SDL_Event& event, const Viewport& viewport,
                                         std::string_view text) {
  win::InputEvent out;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      out.kind = event.type == SDL_KEYDOWN ? win::InputEvent::Kind::key_down
                                           : win::InputEvent::Kind::key_up;
      out.virtual_key = virtual_key(event.key.keysym);
      out.modifiers = modifiers(event.key.keysym.mod);
      // A release keeps the default character, since only a press types one.
      if (event.type == SDL_KEYDOWN) out.character = typed_character(event.key.keysym, text);
      return out;
    case SDL_MOUSEMOTION:
      out.kind = win::InputEvent::Kind::mouse_move;
      out.x = event.motion.x;
      out.y = event.motion.y;
      // Converts both coordinates in place, from window to screen pixels, so the viewport must
      // match the window's current size.
      viewport.to_screen(out.x, out.y);
      return out;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      switch (event.button.button) {
        case SDL_BUTTON_LEFT: out.button = win::MouseButton::left; break;
        case SDL_BUTTON_RIGHT: out.button = win::MouseButton::right; break;
        case SDL_BUTTON_MIDDLE: out.button = win::MouseButton::middle; break;
        default: return std::nullopt;
      }
      out.kind = event.type == SDL_MOUSEBUTTONDOWN ? win::InputEvent::Kind::button_down
                                                   : win::InputEvent::Kind::button_up;
      // SDL's button events carry no modifiers, so this asks for the state at the time of
      // translation.
      out.modifiers = modifiers(static_cast<std::uint16_t>(SDL_GetModState()));
      out.x = event.button.x;
      out.y = event.button.y;
      viewport.to_screen(out.x, out.y);
      return out;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace host::sdl
