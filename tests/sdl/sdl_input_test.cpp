// SDL key and mouse events as the platform's input events.
#include "host/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <string>

namespace host::sdl {
namespace {

SDL_Keysym key(SDL_Keycode sym, std::uint16_t mod = KMOD_NONE,
               SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Keysym keysym{};
  keysym.sym = sym;
  keysym.mod = mod;
  keysym.scancode = scancode;
  return keysym;
}

TEST(SdlInput, VirtualKeyCodes) {
  struct Case {
    SDL_Keysym key;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {key(SDLK_a), 'A'},
      {key(SDLK_z), 'Z'},
      {key(SDLK_0), '0'},
      {key(SDLK_9), '9'},
      {key(SDLK_F1), 0x70},
      {key(SDLK_F12), 0x7B},
      {key(SDLK_RETURN), 0x0D},
      {key(SDLK_KP_ENTER), 0x0D},
      {key(SDLK_ESCAPE), 0x1B},
      {key(SDLK_TAB), 0x09},
      {key(SDLK_SPACE), 0x20},
      {key(SDLK_BACKSPACE), 0x08},
      {key(SDLK_DELETE), 0x2E},
      {key(SDLK_INSERT), 0x2D},
      {key(SDLK_HOME), 0x24},
      {key(SDLK_END), 0x23},
      {key(SDLK_LEFT), 0x25},
      {key(SDLK_UP), 0x26},
      {key(SDLK_RIGHT), 0x27},
      {key(SDLK_DOWN), 0x28},
      {key(SDLK_PAGEUP), 0x21},
      {key(SDLK_PAGEDOWN), 0x22},
      {key(SDLK_LSHIFT), 0x10},
      {key(SDLK_RSHIFT), 0x10},
      {key(SDLK_LCTRL), 0x11},
      {key(SDLK_RCTRL), 0x11},
      {key(SDLK_LALT), 0x12},
      {key(SDLK_RALT), 0x12},
      {key(SDLK_KP_0), 0x60},
      {key(SDLK_KP_7), 0x67},
      // A German keyboard's Ä key sits where the US apostrophe is.
      {key(0xE4, KMOD_NONE, SDL_SCANCODE_APOSTROPHE), 0xDE},
      // A letter of a non-Latin layout gives the letter of its position.
      {key(0x444, KMOD_NONE, SDL_SCANCODE_A), 'A'},
      // Keys without a code still arrive, so that they wake the saver.
      {key(SDLK_AUDIOPLAY, KMOD_NONE, SDL_SCANCODE_AUDIOPLAY), unknown_virtual_key},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(virtual_key(c.key), c.expected) << "SDL key " << c.key.sym;
  }
}

TEST(SdlInput, Windows1252FromText) {
  struct Case {
    std::string utf8;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"a", 'a'},
      {"Z", 'Z'},
      {"\xC3\xA4", 0xE4},          // ä
      {"\xC3\x9F", 0xDF},          // ß
      {"\xC3\x9C", 0xDC},          // Ü
      {"\xE2\x82\xAC", 0x80},      // € lies in 0x80..0x9F
      {"\xE2\x80\x9E", 0x84},      // „
      {"\xC5\xB8", 0x9F},          // Ÿ
      {"\xE2\x88\x9E", 0},         // ∞ has no Windows-1252 form
      {"\xF0\x9F\x98\x80", 0},     // an emoji neither
      {"\xC2\x85", 0},             // a C1 control character is no typed character
      {"\x7F", 0},
      {"", 0},
      {"\xC3", 0},                 // cut short
      {"\xC0\xA1", 0},             // overlong
      {"\xA4", 0},                 // a lone continuation byte
      {"ab", 'a'},                 // the first of several
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows_1252(c.utf8), c.expected) << "text of " << c.utf8.size() << " bytes";
  }
}

TEST(SdlInput, TypedCharacter) {
  struct Case {
    SDL_Keysym key;
    std::string text;
    std::uint8_t expected;
  };
  const Case cases[] = {
      {key(SDLK_a), "a", 'a'},
      {key(SDLK_a, KMOD_LSHIFT), "A", 'A'},
      {key(SDLK_SEMICOLON, KMOD_NONE, SDL_SCANCODE_SEMICOLON), "\xC3\xB6", 0xF6},  // ö
      // Without text (no input method), derived from the key.
      {key(SDLK_a, KMOD_LSHIFT), "", 'A'},
      {key(SDLK_a, KMOD_CAPS), "", 'A'},
      {key(SDLK_a, KMOD_CAPS | KMOD_LSHIFT), "", 'a'},
      {key(SDLK_1), "", '1'},
      {key(SDLK_1, KMOD_LSHIFT), "", 0},  // the layout decides what Shift+1 types
      {key(SDLK_RETURN), "", 0x0D},
      {key(SDLK_ESCAPE), "", 0x1B},
      {key(SDLK_TAB, KMOD_LSHIFT), "", 0x09},
      {key(SDLK_BACKSPACE), "", 0x08},
      {key(SDLK_c, KMOD_LCTRL), "", 0x03},
      {key(SDLK_o, KMOD_LALT), "", 'o'},  // Alt+letter picks a dialog item
      {key(SDLK_DELETE), "", 0},
      {key(SDLK_F1), "", 0},
      {key(SDLK_LEFT), "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed_character(c.key, c.text), c.expected)
        << "SDL key " << c.key.sym << " mod " << c.key.mod;
  }
}

TEST(SdlInput, Modifiers) {
  using win::KeyModifier;
  EXPECT_EQ(modifiers(KMOD_NONE), KeyModifier::none);
  EXPECT_EQ(modifiers(KMOD_RSHIFT), KeyModifier::shift);
  EXPECT_EQ(modifiers(KMOD_LCTRL | KMOD_LALT), KeyModifier::ctrl | KeyModifier::alt);
  // AltGr is Ctrl+Alt to Windows.
  EXPECT_EQ(modifiers(KMOD_MODE), KeyModifier::ctrl | KeyModifier::alt);
  // Lock keys are no modifiers.
  EXPECT_EQ(modifiers(KMOD_CAPS | KMOD_NUM), KeyModifier::none);
}

TEST(SdlInput, KeyEventsCarryCodeCharacterAndModifiers) {
  const Viewport viewport({640, 480}, 640, 480);
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym = key(SDLK_u, KMOD_LSHIFT);
  std::optional<win::InputEvent> event = translate(down, viewport, "\xC3\x9C");
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, win::InputEvent::Kind::key_down);
  EXPECT_EQ(event->virtual_key, 'U');
  EXPECT_EQ(event->character, 0xDC);
  EXPECT_EQ(event->modifiers, win::KeyModifier::shift);

  SDL_Event up = down;
  up.type = SDL_KEYUP;
  event = translate(up, viewport, {});
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, win::InputEvent::Kind::key_up);
  EXPECT_EQ(event->character, 0);
}

TEST(SdlInput, MousePositionsAreScreenPixels) {
  // A 640x480 screen shown 2.25 times on 1920x1080, with bars of 240 at each side.
  const Viewport viewport({640, 480}, 1920, 1080);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 240 + 450;
  motion.motion.y = 225;
  std::optional<win::InputEvent> event = translate(motion, viewport, {});
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, win::InputEvent::Kind::mouse_move);
  EXPECT_EQ(event->x, 200);
  EXPECT_EQ(event->y, 100);

  struct Button {
    Uint8 sdl;
    std::optional<win::MouseButton> expected;
  };
  const Button buttons[] = {{SDL_BUTTON_LEFT, win::MouseButton::left},
                            {SDL_BUTTON_RIGHT, win::MouseButton::right},
                            {SDL_BUTTON_MIDDLE, win::MouseButton::middle},
                            {SDL_BUTTON_X1, std::nullopt}};
  for (const Button& b : buttons) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = b.sdl;
    press.button.x = 1919;
    press.button.y = 0;
    event = translate(press, viewport, {});
    ASSERT_EQ(event.has_value(), b.expected.has_value()) << int(b.sdl);
    if (!event) continue;
    EXPECT_EQ(event->kind, win::InputEvent::Kind::button_down);
    EXPECT_EQ(event->button, *b.expected);
    EXPECT_EQ(event->x, 639);
    EXPECT_EQ(event->y, 0);
  }

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  EXPECT_FALSE(translate(wheel, viewport, {}));
}

}  // namespace
}  // namespace host::sdl
