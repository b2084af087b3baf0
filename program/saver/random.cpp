#include "program/saver/random.h"

std::uint32_t randomState = 1;

void SeedRandom(win::WORD seed) { randomState = seed; }

std::int16_t NextRandom() {
  // Unsigned 32-bit arithmetic wraps modulo 2^32 by definition.
  randomState = randomState * 214013u + 2531011u;
  return static_cast<std::int16_t>((randomState >> 16) & 0x7FFFu);
}
