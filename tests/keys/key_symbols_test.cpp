// A Linux keyboard's keys as virtual keys and characters: the German layout gets the
// codes it gets on Windows, letters follow the layout, punctuation the position.
#include "host/keys/key_symbols.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace host::keys {
namespace {

TEST(KeySymbols, VirtualKeysFollowTheLayoutForLettersAndThePositionForPunctuation) {
  struct Case {
    const char* what;
    // The key's symbol without modifiers, the symbol it gives with the present ones, and its evdev
    // code, which stands for its position.
    std::uint32_t unshifted, shown, evdev;
    std::uint16_t expected;
  };
  // Rows that share two inputs show which one decides. Keypad 1 has the same unshifted symbol and
  // position 79 in both rows, so only the shown symbol separates 0x61 from 0x23. Shift+1 shows an
  // exclamation mark, yet the unshifted symbol keeps it '1'. A Cyrillic letter has no Latin
  // virtual key, so position 30 makes it 'A'.
  const Case cases[] = {
      {"a", XKB_KEY_a, XKB_KEY_A, 30, 'A'},
      {"German Z, where US has Y", XKB_KEY_z, XKB_KEY_z, 21, 'Z'},
      {"German Y, where US has Z", XKB_KEY_y, XKB_KEY_Y, 44, 'Y'},
      {"Shift+1 is still the 1 key", XKB_KEY_1, XKB_KEY_exclam, 2, '1'},
      {"German \xe4 (US apostrophe)", XKB_KEY_adiaeresis, XKB_KEY_adiaeresis, 40, 0xDE},
      {"German \xf6 (US semicolon)", XKB_KEY_odiaeresis, XKB_KEY_odiaeresis, 39, 0xBA},
      {"German \xfc (US left bracket)", XKB_KEY_udiaeresis, XKB_KEY_udiaeresis, 26, 0xDB},
      {"German \xdf (US minus)", XKB_KEY_ssharp, XKB_KEY_question, 12, 0xBD},
      {"German < > (beside left Shift)", XKB_KEY_less, XKB_KEY_greater, 86, 0xE2},
      {"Cyrillic letter at the A key", XKB_KEY_Cyrillic_ef, XKB_KEY_Cyrillic_ef, 30, 'A'},
      {"keypad 1 with Num Lock", XKB_KEY_KP_End, XKB_KEY_KP_1, 79, 0x61},
      {"keypad 1 without Num Lock", XKB_KEY_KP_End, XKB_KEY_KP_End, 79, 0x23},
      {"F5", XKB_KEY_F5, XKB_KEY_F5, 63, 0x74},
      {"Return", XKB_KEY_Return, XKB_KEY_Return, 28, 0x0D},
      {"Escape", XKB_KEY_Escape, XKB_KEY_Escape, 1, 0x1B},
      {"AltGr", XKB_KEY_ISO_Level3_Shift, XKB_KEY_ISO_Level3_Shift, 100, 0x12},
      {"Shift+Tab", XKB_KEY_Tab, XKB_KEY_ISO_Left_Tab, 15, 0x09},
      {"a media key", 0x1008FF12, 0x1008FF12, 113, unknown_virtual_key},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(virtual_key(c.unshifted, c.shown, c.evdev), c.expected) << c.what;
  }
}

TEST(KeySymbols, TypedCharactersAreWindows1252AndKeepTheControlCharactersOfKeys) {
  struct Case {
    char32_t typed;
    std::uint8_t expected;
  };
  // Zero means no character. U+20AC becomes 0x80, its place in Windows-1252, while U+4E00 has no
  // byte there. Among the control codes 0x01 passes through, but 0x1F and 0x7F give zero.
  const Case cases[] = {
      {U'a', 'a'},     {U'@', '@'},       {U'\u00e4', 0xE4}, {U'\u00df', 0xDF},
      {U'\u20ac', 0x80}, {U'\u201e', 0x84}, {U'\r', 0x0D},    {U'\x1b', 0x1B},
      {U'\b', 0x08},   {U'\t', 0x09},     {U'\x01', 0x01},   {U'\x7f', 0},
      {U'\x1f', 0},    {U'\u4e00', 0},    {0, 0},
  };
  for (const Case& c : cases) {
    // The cast makes the failure message show the code as a hexadecimal number.
    EXPECT_EQ(typed_character(c.typed), c.expected) << "U+" << std::hex << std::uint32_t(c.typed);
  }
}

TEST(KeySymbols, AltGrIsCtrlAltAsOnWindows) {
  EXPECT_EQ(modifiers({}), win::KeyModifier::none);
  EXPECT_EQ(modifiers({.shift = true}), win::KeyModifier::shift);
  // Ctrl with Alt and AltGr alone must give the same flags, so the result can't tell the two
  // apart.
  EXPECT_EQ(modifiers({.ctrl = true, .alt = true}), win::KeyModifier::ctrl | win::KeyModifier::alt);
  EXPECT_EQ(modifiers({.alt_gr = true}), win::KeyModifier::ctrl | win::KeyModifier::alt);
}

}  // namespace
}  // namespace host::keys
