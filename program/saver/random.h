// The system's one random generator: a 32-bit linear congruential generator.
//
// Contract: every random number of the saver comes from here, in the order in which the
// code runs (two draws when the animation is seeded, then the intro's draws, then three
// per animation step), so a run is fully determined by its seed. Single-threaded; no
// state but the generator's 32 bits, which are 1 at program start.
#pragma once

#include <cstdint>

#include "platform/win.h"

extern std::uint32_t randomState;

// Sets the state to seed (upper 16 bits zero).
void SeedRandom(win::WORD seed);
// Advances the state (state * 214013 + 2531011 modulo 2^32) and returns its bits 16 to
// 30: a number in 0..32767.
std::int16_t NextRandom();
