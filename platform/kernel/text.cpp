// The text services of win.h in the Windows character set (Windows-1252); the letter
// case rules are in ansi.h.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/kernel/ansi.h"
#include "platform/win.h"

namespace win {

namespace {

std::string_view view(LPCSTR text) { return text == nullptr ? std::string_view() : text; }

std::int16_t sign_of(int comparison) {
  return static_cast<std::int16_t>(comparison < 0 ? -1 : (comparison > 0 ? 1 : 0));
}

// Converts `text` in place with `convert`; a pointer whose high bits are 0 is one
// character in its low byte, which comes back converted, as in Windows.
LPSTR convert_case(LPSTR text, char (*convert)(char)) {
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  if ((address >> 16) == 0) {
    const auto converted = static_cast<unsigned char>(convert(static_cast<char>(address & 0xFF)));
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(converted));
  }
  for (char* c = text; *c != '\0'; ++c) *c = convert(*c);
  return text;
}

}  // namespace

std::int16_t lstrcmpi(LPCSTR a, LPCSTR b) {
  return sign_of(ansi::compare_folded(view(a), view(b)));
}

std::int16_t lstrcmp(LPCSTR a, LPCSTR b) {
  // Bytes compare unsigned, so that 0x80..0xFF sort after ASCII.
  const std::string_view x = view(a), y = view(b);
  const std::size_t common = std::min(x.size(), y.size());
  const int bytes = common == 0 ? 0 : std::memcmp(x.data(), y.data(), common);
  if (bytes != 0) return sign_of(bytes);
  return sign_of(x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0));
}

std::int16_t lstrlen(LPCSTR text) {
  // No 16-bit string is longer than a segment's signed count; longer host strings count
  // as the largest length that the result can hold.
  const std::size_t length = view(text).size();
  return static_cast<std::int16_t>(std::min<std::size_t>(length, INT16_MAX));
}

LPSTR lstrcpy(LPSTR destination, LPCSTR source) {
  // Windows checks its pointer arguments and returns 0 for a null one.
  if (destination == nullptr || source == nullptr) return nullptr;
  std::memmove(destination, source, std::strlen(source) + 1);
  return destination;
}

LPSTR AnsiUpper(LPSTR text) { return convert_case(text, ansi::to_upper); }

LPSTR AnsiLower(LPSTR text) { return convert_case(text, ansi::to_lower); }

}  // namespace win
