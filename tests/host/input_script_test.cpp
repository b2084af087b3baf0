// Input scripts: every kind of line, the key names and prefixes, typed text on the
// German layout, and errors that name their line without repeating its content.
#include "host/headless/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win.h"

namespace {

using win::InputEvent;
using win::KeyModifier;
using Kind = InputEvent::Kind;

// Parses a script that must be valid. A refused one is recorded as a failure and gives an empty
// list, so that callers never touch an empty optional; their check of the event count then ends
// the test.
std::vector<host::TimedInput> parse_ok(std::string_view text) {
  host::ParsedScript parsed = host::parse_input_script(text);
  EXPECT_TRUE(parsed.events) << parsed.error;
  return parsed.events.value_or(std::vector<host::TimedInput>{});
}

// One key line must become exactly two events, down and up. Only the press carries the typed
// character; the modifiers are on both.
TEST(InputScript, KeyLinesPressAndReleaseWithTheTypedCharacter) {
  struct Case {
    std::string_view line;
    std::uint16_t virtual_key;
    KeyModifier modifiers;
    std::uint8_t character;
  };
  // Names and prefixes count in any case, and a letter's virtual key is its capital: "Q" alone
  // types 'q', "shift+q" types 'Q'. Shifted digits follow the German layout, so 7 gives '/' and 3
  // gives the section sign, 0xA7. With ctrl no character is typed, not even the 27 of ESCAPE, and
  // alt+TAB loses its 9 while alt+k keeps its 'k'.
  const Case cases[] = {
      {"0 key RETURN", win::VK_RETURN, KeyModifier::none, 13},
      {"0 key escape", win::VK_ESCAPE, KeyModifier::none, 27},
      {"0 key Tab", win::VK_TAB, KeyModifier::none, 9},
      {"0 key BACK", win::VK_BACK, KeyModifier::none, 8},
      {"0 key SPACE", win::VK_SPACE, KeyModifier::none, ' '},
      {"0 key DELETE", win::VK_DELETE, KeyModifier::none, 0},
      {"0 key INSERT", win::VK_INSERT, KeyModifier::none, 0},
      {"0 key HOME", win::VK_HOME, KeyModifier::none, 0},
      {"0 key END", win::VK_END, KeyModifier::none, 0},
      {"0 key LEFT", win::VK_LEFT, KeyModifier::none, 0},
      {"0 key RIGHT", win::VK_RIGHT, KeyModifier::none, 0},
      {"0 key UP", win::VK_UP, KeyModifier::none, 0},
      {"0 key DOWN", win::VK_DOWN, KeyModifier::none, 0},
      {"0 key PRIOR", win::VK_PRIOR, KeyModifier::none, 0},
      {"0 key NEXT", win::VK_NEXT, KeyModifier::none, 0},
      {"0 key F1", win::VK_F1, KeyModifier::none, 0},
      {"0 key f12", win::VK_F12, KeyModifier::none, 0},
      {"0 key a", 'A', KeyModifier::none, 'a'},
      {"0 key Q", 'Q', KeyModifier::none, 'q'},
      {"0 key shift+q", 'Q', KeyModifier::shift, 'Q'},
      {"0 key 7", '7', KeyModifier::none, '7'},
      {"0 key SHIFT+7", '7', KeyModifier::shift, '/'},
      {"0 key shift+RETURN", win::VK_RETURN, KeyModifier::shift, 13},
      {"0 key alt+F4", win::VK_F4, KeyModifier::alt, 0},
      {"0 key ALT+TAB", win::VK_TAB, KeyModifier::alt, 0},
      {"0 key alt+k", 'K', KeyModifier::alt, 'k'},
      {"0 key alt+shift+3", '3', KeyModifier::alt | KeyModifier::shift, 0xA7},
      {"0 key ctrl+ESCAPE", win::VK_ESCAPE, KeyModifier::ctrl, 0},
      {"0 key Ctrl+Alt+x", 'X', KeyModifier::ctrl | KeyModifier::alt, 0},
      {"0 key alt+shift+ctrl+DELETE", win::VK_DELETE,
       KeyModifier::alt | KeyModifier::shift | KeyModifier::ctrl, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto events = parse_ok(c.line);
    // The events are indexed below, so a wrong count must end the test here.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event.kind, Kind::key_down);
    EXPECT_EQ(events[0].event.virtual_key, c.virtual_key);
    EXPECT_EQ(events[0].event.modifiers, c.modifiers);
    EXPECT_EQ(events[0].event.character, c.character);
    EXPECT_EQ(events[1].event.kind, Kind::key_up);
    EXPECT_EQ(events[1].event.virtual_key, c.virtual_key);
    EXPECT_EQ(events[1].event.modifiers, c.modifiers);
    EXPECT_EQ(events[1].event.character, 0);
  }
}

TEST(InputScript, TextTypesEachCharacterWithItsKeyOnTheGermanLayout) {
  // "Äpfel ß?#" in UTF-8, with a doubled blank kept as typed.
  const auto events = parse_ok("250 text \xC3\x84pfel  \xC3\x9F?#x\r\n");
  struct Stroke {
    std::uint16_t virtual_key;
    bool shift;
    std::uint8_t character;
  };
  // The characters are Windows-1252 bytes: the two UTF-8 bytes of the first letter become the
  // single 0xC4. The sharp s and '?' share one key and differ only in shift.
  const Stroke expected[] = {
      {0xDE, true, 0xC4}, {'P', false, 'p'},  {'F', false, 'f'}, {'E', false, 'e'},
      {'L', false, 'l'},  {' ', false, ' '},  {' ', false, ' '}, {0xDB, false, 0xDF},
      {0xDB, true, '?'},  {0xBF, false, '#'}, {'X', false, 'x'},
  };
  // Eleven characters make 22 events, the press of character i at 2i and its release at 2i + 1.
  ASSERT_EQ(events.size(), 2 * std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const InputEvent& down = events[2 * i].event;
    const InputEvent& up = events[2 * i + 1].event;
    // All keys of a text line carry the time of the line; typing does not move the clock on.
    EXPECT_EQ(events[2 * i].time_ms, 250u);
    EXPECT_EQ(down.kind, Kind::key_down);
    EXPECT_EQ(down.virtual_key, expected[i].virtual_key);
    EXPECT_EQ(down.modifiers, expected[i].shift ? KeyModifier::shift : KeyModifier::none);
    EXPECT_EQ(down.character, expected[i].character);
    EXPECT_EQ(up.kind, Kind::key_up);
    EXPECT_EQ(up.virtual_key, expected[i].virtual_key);
  }
}

TEST(InputScript, CharactersWithoutAPlainKeyComeAloneAsComposed) {
  // '@' needs AltGr, 'é' has no key, '€' is Windows-1252 0x80.
  const auto events = parse_ok("0 text @\xC3\xA9\xE2\x82\xAC");
  // Seven bytes of UTF-8 hold three characters, and each gives a press and a release.
  ASSERT_EQ(events.size(), 6u);
  const std::uint8_t characters[] = {'@', 0xE9, 0x80};
  for (int i = 0; i < 3; ++i) {
    // Virtual key 0 says that no key stands behind the character, and for '@' no modifiers are
    // reported either.
    EXPECT_EQ(events[2 * i].event.virtual_key, 0);
    EXPECT_EQ(events[2 * i].event.modifiers, KeyModifier::none);
    EXPECT_EQ(events[2 * i].event.character, characters[i]);
  }
}

TEST(InputScript, MouseLinesMoveAndClick) {
  // Blank lines, comments and leading blanks are skipped. Two lines may share the time 20, and
  // their events stay in the order of the lines.
  const auto events = parse_ok(
      "# a comment line\n"
      "\n"
      "   10 move 5 -7   # trailing comment\n"
      "20 click 100 200\n"
      "20 CLICK 1 2 right\n"
      "30 click 3 4 Middle\n");
  struct Expected {
    std::uint32_t time_ms;
    Kind kind;
    win::MouseButton button;
    int x, y;
  };
  using B = win::MouseButton;
  // A click first moves the pointer to its place and then presses and releases, all at one time.
  // One move line and three clicks therefore make 1 + 3 * 3 = 10 events.
  const Expected expected[] = {
      {10, Kind::mouse_move, B::left, 5, -7},     {20, Kind::mouse_move, B::left, 100, 200},
      {20, Kind::button_down, B::left, 100, 200}, {20, Kind::button_up, B::left, 100, 200},
      {20, Kind::mouse_move, B::left, 1, 2},      {20, Kind::button_down, B::right, 1, 2},
      {20, Kind::button_up, B::right, 1, 2},      {30, Kind::mouse_move, B::left, 3, 4},
      {30, Kind::button_down, B::middle, 3, 4},   {30, Kind::button_up, B::middle, 3, 4},
  };
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].time_ms, expected[i].time_ms);
    EXPECT_EQ(events[i].event.kind, expected[i].kind);
    // A move has no button of its own; the B::left in its table rows only fills the field and is
    // not compared.
    if (expected[i].kind != Kind::mouse_move) {
      EXPECT_EQ(events[i].event.button, expected[i].button);
    }
    EXPECT_EQ(events[i].event.x, expected[i].x);
    EXPECT_EQ(events[i].event.y, expected[i].y);
  }
}

TEST(InputScript, EmptyScriptsHoldNoEvents) {
  // An empty script is a success without events, not an error. parse_ok itself fails the test if
  // the script is refused, so an empty list alone would not pass.
  EXPECT_TRUE(parse_ok("").empty());
  EXPECT_TRUE(parse_ok("\n# nothing\n   \n").empty());
}

TEST(InputScript, BadLinesNameTheirNumberAndNeverTheirText) {
  struct Case {
    std::string_view script;
    std::string_view error;
  };
  const Case cases[] = {
      {"0 key F13", "line 1: unknown key name"},
      {"0 key F0", "line 1: unknown key name"},
      {"0 key F01", "line 1: unknown key name"},
      {"0 key AB", "line 1: unknown key name"},
      {"0 key shift+", "line 1: unknown key name"},
      {"0 key meta+a", "line 1: unknown key prefix"},
      {"0 key", "line 1: key needs one key name"},
      {"0 key a b", "line 1: key needs one key name"},
      {"# ok\n\n5 jump 1 2", "line 3: unknown event kind"},
      {"-5 move 1 2", "line 1: the time must be"},
      {"4294967296 move 1 2", "line 1: the time must be"},
      {"1.5 move 1 2", "line 1: the time must be"},
      {"100", "line 1: an event kind must follow the time"},
      {"100 move 1 2\n50 move 1 2", "line 2: the time lies before the previous line's"},
      {"0 move 1", "line 1: move needs X and Y"},
      {"0 move 1 y", "line 1: move needs X and Y as whole numbers"},
      {"0 move 1 40000", "line 1: move needs X and Y as whole numbers"},
      {"0 click 1 2 left extra", "line 1: click needs X, Y"},
      {"0 click 1 2 up", "line 1: unknown mouse button"},
      {"0 text", "line 1: text needs something to type"},
      {"0 text ", "line 1: text needs something to type"},
      {"0 move 1 2\n1 text Gr\xC3\xBC\xC3\x9F\xE4\xB8\xAD", "line 2: text holds a character"},
      {"0 text abc\x01", "line 1: text holds a character"},
      {"0 text \xC3", "line 1: text holds a character"},      // cut short
      {"0 text \xC0\xAF", "line 1: text holds a character"},  // overlong '/'
      {"0 text \xC2\x81", "line 1: text holds a character"},  // C1 control
  };
  for (const Case& c : cases) {
    const host::ParsedScript parsed = host::parse_input_script(c.script);
    EXPECT_FALSE(parsed.events) << c.error;
    // Only the beginning is compared, so a row fixes the line number and the kind of error while
    // the rest of the wording stays free.
    EXPECT_TRUE(parsed.error.starts_with(c.error)) << "error: " << parsed.error;
  }
}

TEST(InputScript, ErrorsDoNotRepeatWhatWasTyped) {
  // The word stands in turn as typed text, event kind, key name, key prefix and time, because each
  // of these is refused at a different point and each message must keep it out.
  for (std::string_view script :
       {"0 text geheim\x01", "0 geheim", "0 key geheim", "0 key geheim+a", "geheim text x"}) {
    const host::ParsedScript parsed = host::parse_input_script(script);
    // A script that was accepted would have no message to search, and the check below would pass
    // without showing anything.
    ASSERT_FALSE(parsed.events);
    EXPECT_EQ(parsed.error.find("geheim"), std::string::npos) << parsed.error;
  }
}

}  // namespace
