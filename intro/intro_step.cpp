#include "intro/intro.h"

// FIXME: no intro yet; the rectangles start on the first tick.
std::int16_t IntroStep(win::HWND) { return 0; }
