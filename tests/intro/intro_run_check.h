// Runs an intro on the platform and on the model side by side, tick by tick, and checks
// after every tick what IntroStep returned, the screen pixel for pixel, that the cursor
// count and the live pens, brushes and DCs are back where they were, and at the end
// that the program drew exactly as many random numbers as the model.
#pragma once

#include <optional>

#include "intro_fixture.h"

namespace intro_test {

struct RunOutcome {
  int kind = 0;          // the kind the model chose
  int intro_ticks = 0;   // ticks on which IntroStep returned 1
};

// Runs the intro of `intro_type` on a width x height screen until `extra_ticks` after
// the ending tick. Fails the current test (and returns early) at the first difference.
RunOutcome CheckIntroRun(int width, int height, std::optional<int> intro_type,
                         std::uint16_t seed = 0x2468, int extra_ticks = 3);

}  // namespace intro_test
