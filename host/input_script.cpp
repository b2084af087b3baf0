/*
 * Reads an input script line by line and produces the timed key and mouse events it describes, or
 * a message for the first line that is wrong. It carries its own German key mapping and its own
 * conversion from UTF-8 to Windows-1252. For each line parse_input_script checks the time, then a
 * LineParser picks the work by event kind and appends to one shared list. A key line goes from
 * name to virtual key to character, a text line from character to virtual key, and both meet in
 * press.
 */
#include "host/input_script.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/win.h"

namespace host {

namespace {

using win::InputEvent;
using win::KeyModifier;

// The keys of the German layout that have no VK_ name of their own in the platform.
constexpr std::uint16_t vk_oem_1 = 0xBA;       // ü
constexpr std::uint16_t vk_oem_plus = 0xBB;    // + *
constexpr std::uint16_t vk_oem_comma = 0xBC;   // , ;
constexpr std::uint16_t vk_oem_minus = 0xBD;   // - _
constexpr std::uint16_t vk_oem_period = 0xBE;  // . :
constexpr std::uint16_t vk_oem_2 = 0xBF;       // # '
constexpr std::uint16_t vk_oem_3 = 0xC0;       // ö
constexpr std::uint16_t vk_oem_4 = 0xDB;       // ß ?
constexpr std::uint16_t vk_oem_5 = 0xDC;       // ^ °
constexpr std::uint16_t vk_oem_6 = 0xDD;       // ´ `
constexpr std::uint16_t vk_oem_7 = 0xDE;       // ä
constexpr std::uint16_t vk_oem_102 = 0xE2;     // < >

// The default value, key 0 without Shift, is also the answer for a character that has no key.
struct KeyStroke {
  std::uint16_t virtual_key = 0;
  bool shift = false;
};

// Which key of the German layout types a Windows-1252 character; virtual key 0 when
// none does without AltGr.
KeyStroke key_for_character(std::uint8_t c) {
  // Letter keys use the code of the capital letter, so 'q' and 'Q' share key 'Q' and differ only
  // in Shift.
  if (c >= 'a' && c <= 'z') return {std::uint16_t(c - 'a' + 'A'), false};
  if (c >= 'A' && c <= 'Z') return {c, true};
  if (c >= '0' && c <= '9') return {c, false};
  static constexpr std::string_view digit_row_shifted = "=!\"\xA7$%&/()";  // shift+0..9
  // Works by position: '=' stands at 0 and '(' at 8, so they come from keys '0' and '8' with
  // Shift. A new character in the middle of the string would shift every later one to the wrong
  // key.
  if (const std::size_t at = digit_row_shifted.find(char(c)); at != std::string_view::npos) {
    return {std::uint16_t('0' + at), true};
  }
  struct Pair {
    std::uint8_t plain, shifted;
    std::uint16_t virtual_key;
  };
  // Each row is one key with its character without and with Shift. Characters from 0x80 up are
  // written as Windows-1252 byte values, so they do not depend on the encoding of the source.
  static constexpr Pair pairs[] = {
      {0xFC, 0xDC, vk_oem_1},    {'+', '*', vk_oem_plus},   {',', ';', vk_oem_comma},
      {'-', '_', vk_oem_minus},  {'.', ':', vk_oem_period}, {'#', '\'', vk_oem_2},
      {0xF6, 0xD6, vk_oem_3},    {0xDF, '?', vk_oem_4},     {'^', 0xB0, vk_oem_5},
      {0xB4, '`', vk_oem_6},     {0xE4, 0xC4, vk_oem_7},    {'<', '>', vk_oem_102},
      {' ', ' ', win::VK_SPACE},
  };
  for (const Pair& pair : pairs) {
    // Testing the plain column first makes the space, listed in both columns, an unshifted key.
    if (c == pair.plain) return {pair.virtual_key, false};
    if (c == pair.shifted) return {pair.virtual_key, true};
  }
  if (c == '\t') return {win::VK_TAB, false};
  return {0, false};
}

// The character that a key types with or without Shift, the inverse of the table above.
std::uint8_t character_of_key(std::uint16_t virtual_key, bool shift) {
  // Tries every character from 0x20 and asks key_for_character for its key, so there is no second
  // table to keep in step. Key 'Q' without Shift gives 'q'. The callers pass letter, digit and
  // space keys only; key 0 would wrongly match the first character without a key.
  for (int c = 0x20; c <= 0xFF; ++c) {
    const KeyStroke stroke = key_for_character(std::uint8_t(c));
    if (stroke.virtual_key == virtual_key && stroke.shift == shift) return std::uint8_t(c);
  }
  return 0;
}

// Letters outside a to z stay as they are; the keywords and key names compared with the result are
// plain ASCII.
std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return result;
}

// Tries the named keys, then single letters and digits, then F1 to F12. The argument must be in
// upper case; anything unknown, including an empty name as left by "ALT+", gives nullopt.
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
  // Must come before the function keys, so that "F" alone means the letter key.
  if (upper_name.size() == 1) {
    const char c = upper_name.front();
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::uint16_t(c);
    return std::nullopt;
  }
  // At most three characters, which leaves room for two digits after the F.
  if (upper_name.size() <= 3 && upper_name.front() == 'F') {
    int number = 0;
    const char* end = upper_name.data() + upper_name.size();
    const auto result = std::from_chars(upper_name.data() + 1, end, number);
    // Reading must use up the whole rest, so "F1X" fails. The test for '0' refuses "F01", which
    // would otherwise pass as 1. "F5" gives VK_F1 + 4.
    if (result.ec == std::errc() && result.ptr == end && number >= 1 && number <= 12 &&
        upper_name[1] != '0') {
      return std::uint16_t(win::VK_F1 + number - 1);
    }
  }
  return std::nullopt;
}

// The character a key_down carries: what the key types, none with Ctrl or Alt.
std::uint8_t typed_character(std::uint16_t virtual_key, KeyModifier modifiers) {
  // Ctrl wins over Alt: with both held the result is 0, even for a letter.
  if (has(modifiers, KeyModifier::ctrl)) return 0;
  // Alt with a letter or digit still types it, so that TranslateMessage makes the
  // WM_SYSCHAR that the dialogs' & mnemonics answer.
  if (has(modifiers, KeyModifier::alt)) {
    const bool letter_or_digit = (virtual_key >= 'A' && virtual_key <= 'Z') ||
                                 (virtual_key >= '0' && virtual_key <= '9');
    return letter_or_digit ? character_of_key(virtual_key, has(modifiers, KeyModifier::shift))
                           : 0;
  }
  // Reached only without Ctrl and Alt, so Alt with Return carries no character. These four codes
  // lie below the range that character_of_key searches.
  switch (virtual_key) {
    case win::VK_RETURN:
      return 13;
    case win::VK_TAB:
      return 9;
    case win::VK_BACK:
      return 8;
    case win::VK_ESCAPE:
      return 27;
    default:
      break;
  }
  const bool letter_or_digit_or_space = (virtual_key >= 'A' && virtual_key <= 'Z') ||
                                        (virtual_key >= '0' && virtual_key <= '9') ||
                                        virtual_key == win::VK_SPACE;
  // Named keys such as HOME or F5 type nothing. The punctuation keys end here too, but
  // virtual_key_named has no names for them; their characters come in through text lines.
  if (!letter_or_digit_or_space) return 0;
  return character_of_key(virtual_key, has(modifiers, KeyModifier::shift));
}

// Strict UTF-8 to Windows-1252. Returns false for malformed UTF-8, for characters that
// Windows-1252 cannot hold and for control characters other than Tab.
bool to_windows_1252(std::string_view utf8, std::string& out) {
  // Entry n is the Unicode code point of byte 0x80 + n; a 0 marks a byte that has no character.
  // The order is therefore fixed.
  static constexpr std::array<char16_t, 32> high_block = {
      // 0x80..0x9F
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = std::uint8_t(utf8[i]);
    // The top bits of the first byte give the length of the sequence. A byte 10xxxxxx, which can
    // only continue a sequence, gets 0 and is refused.
    const int length = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
    // Also stops a sequence cut off at the end of the text before the loop below could read past
    // it.
    if (length == 0 || i + length > utf8.size()) return false;
    // The shift leaves just the payload bits of the first byte. For the euro sign, E2 82 AC, the
    // mask is 0x0F and code goes from 0x2 to 0x82 to 0x20AC.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = std::uint8_t(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length, indexed by length. C0 AF would decode to
    // 0x2F, which fits in one byte, so it is refused as overlong.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF) return false;  // overlong or too big
    i += length;

    // In these ranges the code point and the Windows-1252 byte are equal: 'ß' is U+00DF and byte
    // 0xDF.
    if (code == '\t' || (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF)) {
      out += char(code);
      continue;
    }
    std::size_t found = 0;
    // Empty slots are skipped explicitly, because a NUL in the text has code 0 and would otherwise
    // match the first of them. Other control characters, 0x7F and surrogates are not in the table
    // and fail as well.
    while (found < high_block.size() && (high_block[found] == 0 || high_block[found] != code)) {
      ++found;
    }
    if (found == high_block.size()) return false;
    // The slot number gives the byte: U+0161 is in slot 26 and becomes 0x9A.
    out += char(0x80 + found);
  }
  return true;
}

// Runs of blanks and tabs count as one separator, and blanks at either end yield no empty word.
// The results point into the given text, which the offset taken for text lines depends on.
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

// Accepts a whole decimal number with an optional minus sign that fits in 16 signed bits: "-5"
// passes, while "+5", "12x" and "40000" give nullopt.
std::optional<int> parse_coordinate(std::string_view text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return value;
}

// Lives for one script line and stamps that line's time on each event. The methods add to the
// caller's list only after their checks have passed, so a refused line adds nothing.
class LineParser {
 public:
  LineParser(std::vector<TimedInput>& out, std::uint32_t time_ms) : out_(out), time_ms_(time_ms) {}

  // Each returns an error text, empty when the line was good.
  std::string key(const std::vector<std::string_view>& words) {
    if (words.size() != 3) return "key needs one key name";
    std::string name = upper(words[2]);
    KeyModifier modifiers = KeyModifier::none;
    // Each pass cuts off the part up to the first '+': "ALT+SHIFT+A" sets alt, then shift, and
    // leaves "A". A repeated prefix changes nothing.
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
    std::string characters;
    // The whole text is converted before the first press, so one bad character at the end refuses
    // the line.
    if (!to_windows_1252(typed, characters)) {
      return "text holds a character that cannot be typed (not Windows-1252, a control "
             "character or malformed UTF-8)";
    }
    if (characters.empty()) return "text needs something to type after one blank";
    for (const char c : characters) {
      // 'Ä' (0xC4) gives vk_oem_7 with Shift. The euro sign (0x80) has no key here and goes out
      // with virtual key 0, carrying the character alone.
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
    // The left button stands unless a fifth word names another; "left" may also be written out.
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
    // Moves the pointer to the spot before the button goes down. All three events have the same
    // time, so their order in the list is what keeps them apart.
    add({.kind = InputEvent::Kind::mouse_move, .x = *x, .y = *y});
    add({.kind = InputEvent::Kind::button_down, .button = button, .x = *x, .y = *y});
    add({.kind = InputEvent::Kind::button_up, .button = button, .x = *x, .y = *y});
    return {};
  }

 private:
  // A press is always a complete down and up at the same time; a script cannot hold a key across
  // lines. The modifiers are flags on these two events, not key presses of their own.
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
  // An empty script still makes one pass and returns an empty list, not an error. Since start
  // moves past the line break, a break at the end of the file adds no further line.
  for (std::size_t start = 0; start < script.size() || line_number == 0;) {
    std::size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(start, end - start);
    start = end + 1;
    ++line_number;
    // Keeps the carriage return of CRLF files out of the typed text, where it would be refused as
    // a control character.
    if (line.ends_with('\r')) line.remove_suffix(1);

    // Captures by reference, so it reports the current line number. The result has no events at
    // all, even if earlier lines were good.
    const auto fail = [&](std::string_view problem) {
      return ParsedScript{std::nullopt,
                          "line " + std::to_string(line_number) + ": " + std::string(problem)};
    };

    // The text of a text line is taken before comments are cut, so it may hold '#'.
    std::vector<std::string_view> words = split_blanks(line);
    const bool is_text = words.size() >= 2 && upper(words[1]) == "TEXT";
    if (!is_text) words = split_blanks(line.substr(0, line.find('#')));
    if (words.empty()) continue;
    // Catches comments whose second word is "text": they were taken for text lines and still begin
    // with '#'.
    if (words.front().starts_with('#')) continue;

    std::uint32_t time_ms = 0;
    const std::string_view time = words[0];
    const auto parsed = std::from_chars(time.data(), time.data() + time.size(), time_ms);
    if (parsed.ec != std::errc() || parsed.ptr != time.data() + time.size()) {
      return fail("the time must be whole milliseconds 0..4294967295");
    }
    // Equal times are allowed. The order matters to the consumer, which takes events from the
    // front of the list without sorting them.
    if (time_ms < last_time_ms) return fail("the time lies before the previous line's");
    last_time_ms = time_ms;
    if (words.size() < 2) return fail("an event kind must follow the time");

    LineParser parser(events, time_ms);
    const std::string kind = upper(words[1]);
    std::string problem;
    if (is_text) {
      // Exactly one blank separates the kind from the text, which runs to the line end.
      const std::size_t kind_end = std::size_t(words[1].data() + words[1].size() - line.data());
      // words[1] points into line, so the subtraction gives an offset: in "10 text  a" the kind
      // ends at 7 and the text from 8 is " a", with the second blank typed. If the line ends with
      // the kind, the empty text brings the error.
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
