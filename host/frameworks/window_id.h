// Window ids as the screen-saver frameworks hand them over: on the command line
// (`--window-id ID`) and in the environment (`XSCREENSAVER_WINDOW`).
//
// Contract: pure text to number; nothing here talks to a display.
#pragma once

#include <optional>
#include <string_view>

namespace host {

// Decimal digits, or hexadecimal digits after "0x" or "0X", the whole text. X resource ids
// have 29 bits and 0 names no window, so only 1..0x1FFFFFFF are ids; anything else is
// nothing.
std::optional<unsigned long> parse_window_id(std::string_view text);

}  // namespace host
