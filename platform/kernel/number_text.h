// The readings of numbers in text that the profile and dialog services apply.
//
// Contract: pure functions, no state. GetPrivateProfileInt (kernel/win_profile.cpp) and
// GetDlgItemInt (user/win_dialog_int.cpp) use them, and so does the native Windows build
// (platform/win32), so that a number reads the same over both.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace win::kernel {

// GetPrivateProfileInt's reading: an optional sign and decimal digits, up to the first
// other character, keeping the low 16 bits: "40000" reads as -25536, "65535" as -1.
constexpr std::int16_t parse_profile_int(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
    negative = text[pos] == '-';
    ++pos;
  }
  std::uint32_t value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    value = (value * 10u + static_cast<std::uint32_t>(text[pos] - '0')) & 0xFFFFu;
  }
  if (negative) value = (0x10000u - value) & 0xFFFFu;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// GetDlgItemInt's reading: blanks around an optional minus sign (signed only) and
// decimal digits; anything else, or a value outside the type, is no number.
constexpr std::optional<long> parse_dialog_int(std::string_view text, bool is_signed) {
  const auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (is_signed && !text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 6) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (is_signed ? (value < -32768 || value > 32767) : value > 65535) return std::nullopt;
  return value;
}

}  // namespace win::kernel
