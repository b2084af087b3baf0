/*
 * Converts characters between Windows-1252 bytes and Unicode through one table for 0x80..0x9F; the
 * other bytes equal their code points. from_utf8 repeatedly decodes the front character, maps it
 * to a byte and drops the bytes it used, giving up the whole text at the first failure. Empty text
 * gives an empty string.
 */
#include "platform/windows_1252.h"

#include <array>

namespace win::windows_1252 {

namespace {

// 0x80..0x9F; 0 where the code page assigns nothing.
constexpr std::array<char32_t, 32> high_controls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char32_t to_unicode(std::uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return high_controls[byte - 0x80];
  return byte;
}

std::optional<std::uint8_t> from_unicode(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return std::uint8_t(code);
  for (std::size_t i = 0; i < high_controls.size(); ++i) {
    // The zero test keeps U+0000 from matching an unassigned slot; 0x20AC matches at i = 0 and
    // gives 0x80.
    if (high_controls[i] != 0 && high_controls[i] == code) return std::uint8_t(0x80 + i);
  }
  return std::nullopt;
}

std::optional<DecodedCharacter> decode_utf8(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = std::uint8_t(text[0]);
  const std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
  if (length == 0 || text.size() < length) return std::nullopt;
  // The mask keeps the lead byte's payload: for C3 BC it is 0x1F, leaving 3, and the loop makes (3
  // << 6) | 0x3C = 0xFC.
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = std::uint8_t(text[k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length: C0 80 decodes to 0, below 0x80, and is refused as overlong.
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF) return std::nullopt;
  if (code >= 0xD800 && code <= 0xDFFF) return std::nullopt;
  return DecodedCharacter{code, length};
}

std::optional<std::string> from_utf8(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::optional<DecodedCharacter> decoded = decode_utf8(text);
    if (!decoded) return std::nullopt;
    const std::optional<std::uint8_t> byte = from_unicode(decoded->code);
    if (!byte) return std::nullopt;
    out += char(*byte);
    text.remove_prefix(decoded->length);
  }
  return out;
}

}  // namespace win::windows_1252
