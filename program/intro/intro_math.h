// 16-bit signed arithmetic for the intro's coordinates, as the saver's 16-bit code
// computes them: evaluated in int (which never overflows for two 16-bit operands) and
// wrapped to 16 bits on the way back, so no signed overflow ever happens in C++.
#pragma once

#include <cstdint>

inline std::int16_t Wrap16(int value) { return static_cast<std::int16_t>(value); }
inline std::int16_t Min16(std::int16_t a, std::int16_t b) { return a < b ? a : b; }
inline std::int16_t Max16(std::int16_t a, std::int16_t b) { return a > b ? a : b; }
