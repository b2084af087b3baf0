// Letter case in the Windows character set (Windows-1252), one byte at a time.
//
// Contract: pure functions, no state; used by the kernel's text services (lstrcmpi,
// AnsiUpper, profile names) and by the user layer (edit controls, class and message
// names). Windows-1252 pairs a-z with A-Z and 0xE0-0xFE with 0xC0-0xDE, except the
// division sign 0xF7 and the multiplication sign 0xD7, which are not letters. 0xDF (sharp
// s) and 0xFF (y with diaeresis) are lower-case letters whose capitals are not in the
// character set, so they stay as they are when upper-cased. The other pairs of the set
// (0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E, 0x9F) were added after Windows 3.1 and are not folded.
#pragma once

#include <cstddef>
#include <string_view>

namespace win::ansi {

constexpr bool is_upper(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7);
}

constexpr bool is_lower(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7);
}

constexpr char to_upper(char c) {
  return is_lower(c) ? static_cast<char>(static_cast<unsigned char>(c) - 0x20) : c;
}

constexpr char to_lower(char c) {
  return is_upper(c) ? static_cast<char>(static_cast<unsigned char>(c) + 0x20) : c;
}

// Compares lower-cased bytes as unsigned values: negative, 0 or positive, as the first
// text sorts before, with or after the second.
constexpr int compare_folded(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(to_lower(a[i]));
    const auto y = static_cast<unsigned char>(to_lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

constexpr bool equal_folded(std::string_view a, std::string_view b) {
  return compare_folded(a, b) == 0;
}

}  // namespace win::ansi
