// For tests only: the saver folder's process-wide state (the rectangles and the pen
// colour of the animation, the random generator, the saver window's first erase and
// its timer) back to its program-start values, so that a test can run the program
// again in the same process. The program itself never calls this.
#pragma once

#include "program/saver/animation.h"
#include "program/saver/random.h"
#include "program/saver/saver_window.h"

inline void ResetSaverFolderStateForTests() {
  RectangleRing = RectangleRingState{};
  PenColour = PenColourState{};
  randomState = 1;
  firstEraseDone = 0;
  saverTimer = 0;
}
