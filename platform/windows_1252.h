// The Windows character set (Windows-1252) against Unicode, and the one UTF-8 decoder.
//
// Contract: pure functions, no state. Texts are Windows-1252 bytes everywhere in the
// platform and the program; they meet Unicode only at the edges: the text renderer asks
// for the Unicode character of a byte (its fonts are Unicode), and a host that receives
// text as UTF-8 (typed characters, input scripts) turns it into the bytes that
// InputEvent::character carries. Bytes 0x00..0x7F and 0xA0..0xFF are Latin-1; 0x80..0x9F
// hold 27 typographic characters and five bytes that the code page leaves unassigned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win::windows_1252 {

// The Unicode character of a byte; 0 for the five unassigned bytes.
char32_t to_unicode(std::uint8_t byte);

// The byte of a Unicode character; nothing where the code page has none (the C1 control
// characters U+0080..U+009F among them).
std::optional<std::uint8_t> from_unicode(char32_t code);

struct DecodedCharacter {
  char32_t code = 0;
  std::size_t length = 0;  // bytes of UTF-8
};

// The character at the front of UTF-8 text; nothing when the text is empty or starts
// malformed: a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate or a value beyond U+10FFFF.
std::optional<DecodedCharacter> decode_utf8(std::string_view text);

// Whole UTF-8 text as Windows-1252; nothing when it is malformed anywhere or holds a
// character that the code page lacks.
std::optional<std::string> from_utf8(std::string_view text);

}  // namespace win::windows_1252
