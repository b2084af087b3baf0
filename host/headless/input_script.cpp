/*
 * Turns the text of an input script into a list of timed input events, or into one error message.
 * parse_input_script walks the lines, checks that the times do not run backwards and hands the
 * words of each line to a LineParser, which appends events to the shared list. Keys go through
 * virtual_key_named and typed_character, typed text through key_for_character, so both end in the
 * same pair of key_down and key_up. The first bad line ends the parse and the events gathered so
 * far are dropped.
 */
#include "host/headless/input_script.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "host/headless/german_layout.h"
#include "platform/platform.h"

namespace host {

namespace {

using win::InputEvent;
using win::KeyModifier;

// Changes a to z only and leaves other bytes alone, so the result does not depend on the locale.
std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return result;
}

// Expects the name in upper case already, as the comparisons are exact; key() sees to that.
std::optional<std::uint16_t> virtual_key_named(std::string_view upper_name) {
  struct Named {
    std::string_view name;
    std::uint16_t virtual_key;
  };
  static constexpr Named names[] = {
      {"RETURN", win::VK_RETURN}, {"ESCAPE", win::VK_ESCAPE}, {"TAB", win::VK_TAB},
      {"SPACE", win::VK_SPACE},   {"BACK", win::VK_BACK},     {"DELETE", win::VK_DELETE},
      {"INSERT", win::VK_INSERT}, {"HOME", win::VK_HOME},     {"END", win::VK_END},
      {"LEFT", win::VK_LEFT},     {"RIGHT", win::VK_RIGHT},   {"UP", win::VK_UP},
      {"DOWN", win::VK_DOWN},     {"PRIOR", win::VK_PRIOR},   {"NEXT", win::VK_NEXT},
  };
  for (const Named& named : names) {
    if (named.name == upper_name) return named.virtual_key;
  }
  if (upper_name.empty()) return std::nullopt;
  // Letter and digit keys have their ASCII code as virtual key. A lone "F" is settled here as the
  // letter, before the function keys are tried.
  if (upper_name.size() == 1) {
    const char c = upper_name.front();
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::uint16_t(c);
    return std::nullopt;
  }
  if (upper_name.size() <= 3 && upper_name.front() == 'F') {
    int number = 0;
    const char* end = upper_name.data() + upper_name.size();
    const auto result = std::from_chars(upper_name.data() + 1, end, number);
    // The whole rest must be a number from 1 to 12 without a leading zero: "F12" gives VK_F1 + 11,
    // while "F0", "F01", "F13" and "F1X" are refused.
    if (result.ec == std::errc() && result.ptr == end && number >= 1 && number <= 12 &&
        upper_name[1] != '0') {
      return std::uint16_t(win::VK_F1 + number - 1);
    }
  }
  return std::nullopt;
}

// The words are views into the given text, not copies. They stay valid only as long as that text
// does, and parse_input_script computes an offset in the line from them.
std::vector<std::string_view> split_blanks(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::optional<int> parse_coordinate(std::string_view text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping before the end means stray characters, so "12x" is refused and not read as 12. A
  // number too large for int already fails through ec.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return value;
}

// Handles a single script line: every event it adds gets the same time. It keeps a reference to
// the caller's list, which must outlive it.
class LineParser {
 public:
  LineParser(std::vector<TimedInput>& out, std::uint32_t time_ms) : out_(out), time_ms_(time_ms) {}

  // Each returns an error text, empty when the line was good.
  std::string key(const std::vector<std::string_view>& words) {
    // The count includes the time and the kind, which are words 0 and 1.
    if (words.size() != 3) return "key needs one key name";
    std::string name = upper(words[2]);
    KeyModifier modifiers = KeyModifier::none;
    // Takes one prefix off the front per pass, so prefixes may come in any order: "CTRL+SHIFT+F4"
    // becomes "SHIFT+F4" and then "F4" with both modifiers set. No key name holds a '+', so what
    // remains is the name.
    for (std::size_t plus; (plus = name.find('+')) != std::string::npos;) {
      const std::string prefix = name.substr(0, plus);
      if (prefix == "ALT")
        modifiers = modifiers | KeyModifier::alt;
      else if (prefix == "CTRL")
        modifiers = modifiers | KeyModifier::ctrl;
      else if (prefix == "SHIFT")
        modifiers = modifiers | KeyModifier::shift;
      else
        return "unknown key prefix (alt+, ctrl+ and shift+ are known)";
      name.erase(0, plus + 1);
    }
    const std::optional<std::uint16_t> virtual_key = virtual_key_named(name);
    if (!virtual_key) return "unknown key name";
    press(*virtual_key, modifiers, typed_character(*virtual_key, modifiers));
    return {};
  }

  std::string text(std::string_view typed) {
    const std::optional<std::string> converted = win::windows_1252::from_utf8(typed);
    // The cast to an unsigned byte matters: where char is signed, 'ä' (0xE4) would be negative and
    // count as a control character.
    const auto control = [](char c) { return (std::uint8_t(c) < 0x20 && c != '\t') || c == 0x7F; };
    if (!converted || std::any_of(converted->begin(), converted->end(), control)) {
      return "text holds a character that cannot be typed (not Windows-1252, a control "
             "character or malformed UTF-8)";
    }
    const std::string& characters = *converted;
    if (characters.empty()) return "text needs something to type after one blank";
    for (const char c : characters) {
      // A character without a key gives virtual key 0 and still goes out, since press gets the
      // character itself and not one worked out from the key.
      const KeyStroke stroke = key_for_character(std::uint8_t(c));
      press(stroke.virtual_key, stroke.shift ? KeyModifier::shift : KeyModifier::none,
            std::uint8_t(c));
    }
    return {};
  }

  std::string move(const std::vector<std::string_view>& words) {
    if (words.size() != 4) return "move needs X and Y";
    const auto x = parse_coordinate(words[2]);
    const auto y = parse_coordinate(words[3]);
    if (!x || !y) return "move needs X and Y as whole numbers -32768..32767";
    add({.kind = InputEvent::Kind::mouse_move, .x = *x, .y = *y});
    return {};
  }

  std::string click(const std::vector<std::string_view>& words) {
    if (words.size() != 4 && words.size() != 5) return "click needs X, Y and maybe a button";
    const auto x = parse_coordinate(words[2]);
    const auto y = parse_coordinate(words[3]);
    if (!x || !y) return "click needs X and Y as whole numbers -32768..32767";
    win::MouseButton button = win::MouseButton::left;
    if (words.size() == 5) {
      const std::string name = upper(words[4]);
      if (name == "RIGHT")
        button = win::MouseButton::right;
      else if (name == "MIDDLE")
        button = win::MouseButton::middle;
      else if (name != "LEFT")
        return "unknown mouse button (left, right or middle)";
    }
    // The move comes first, so the pointer is already at X, Y when the button goes down. A bad
    // button name has returned before this, so no half click is added.
    add({.kind = InputEvent::Kind::mouse_move, .x = *x, .y = *y});
    add({.kind = InputEvent::Kind::button_down, .button = button, .x = *x, .y = *y});
    add({.kind = InputEvent::Kind::button_up, .button = button, .x = *x, .y = *y});
    return {};
  }

 private:
  // Only key_down carries the character. Shift, Ctrl and Alt travel as flags on both events and
  // get no key events of their own.
  void press(std::uint16_t virtual_key, KeyModifier modifiers, std::uint8_t character) {
    add({.kind = InputEvent::Kind::key_down,
         .virtual_key = virtual_key,
         .character = character,
         .modifiers = modifiers});
    add({.kind = InputEvent::Kind::key_up, .virtual_key = virtual_key, .modifiers = modifiers});
  }
  void add(const InputEvent& event) { out_.push_back({time_ms_, event}); }

  std::vector<TimedInput>& out_;
  std::uint32_t time_ms_;
};

}  // namespace

ParsedScript parse_input_script(std::string_view script) {
  std::vector<TimedInput> events;
  std::uint32_t last_time_ms = 0;
  int line_number = 0;
  // The second condition lets an empty script through for one pass, which finds a blank line and
  // ends in success with no events. A line break at the very end does not start another line.
  for (std::size_t start = 0; start < script.size() || line_number == 0;) {
    std::size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(start, end - start);
    start = end + 1;
    ++line_number;
    // Without this, files with CRLF line ends would leave a carriage return on the last word or in
    // the typed text.
    if (line.ends_with('\r')) line.remove_suffix(1);

    const auto fail = [&](std::string_view problem) {
      return ParsedScript{std::nullopt,
                          "line " + std::to_string(line_number) + ": " + std::string(problem)};
    };

    // The text of a text line is taken before comments are cut, so it may hold '#'.
    std::vector<std::string_view> words = split_blanks(line);
    const bool is_text = words.size() >= 2 && upper(words[1]) == "TEXT";
    if (!is_text) words = split_blanks(line.substr(0, line.find('#')));
    if (words.empty()) continue;
    // Needed for a comment whose second word is "text", such as "# text follows": it counts as a
    // text line above and so was not cut at the '#'.
    if (words.front().starts_with('#')) continue;

    std::uint32_t time_ms = 0;
    const std::string_view time = words[0];
    const auto parsed = std::from_chars(time.data(), time.data() + time.size(), time_ms);
    // An unsigned target takes no minus sign, and a number above the 32-bit range sets ec, so both
    // end here.
    if (parsed.ec != std::errc() || parsed.ptr != time.data() + time.size()) {
      return fail("the time must be whole milliseconds 0..4294967295");
    }
    if (time_ms < last_time_ms) return fail("the time lies before the previous line's");
    last_time_ms = time_ms;
    if (words.size() < 2) return fail("an event kind must follow the time");

    LineParser parser(events, time_ms);
    const std::string kind = upper(words[1]);
    std::string problem;
    if (is_text) {
      // Exactly one blank separates the kind from the text, which runs to the line end.
      const std::size_t kind_end = std::size_t(words[1].data() + words[1].size() - line.data());
      // In "250 text Hi" the kind ends at 8 and the typed text starts at 9; a second blank would
      // be typed. With nothing after the kind, the empty text makes parser.text report the error.
      problem = kind_end < line.size() ? parser.text(line.substr(kind_end + 1)) : parser.text({});
    } else if (kind == "KEY")
      problem = parser.key(words);
    else if (kind == "MOVE")
      problem = parser.move(words);
    else if (kind == "CLICK")
      problem = parser.click(words);
    else
      problem = "unknown event kind (key, text, move or click)";
    if (!problem.empty()) return fail(problem);
  }
  return {std::move(events), {}};
}

}  // namespace host
