/*
 * Picks the number base from the prefix, then accepts only text that std::from_chars reads whole.
 */
#include "host/frameworks/window_id.h"

#include <charconv>

namespace host {

std::optional<unsigned long> parse_window_id(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    // from_chars skips no prefix: left in, "0x1F" would stop at the x.
    text.remove_prefix(2);
    base = 16;
  }
  // from_chars would take a sign; an id has none.
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Overflow sets error; "12ab" stops at the a, short of the end.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value == 0 || value > 0x1FFFFFFFul) return std::nullopt;
  return value;
}

}  // namespace host
