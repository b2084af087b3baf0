// The intro transition: chosen once per run, driven one step per timer tick.
#pragma once

#include "platform/win.h"

// Runs this tick's intro work on the saver window: nonzero when it did (an effect step
// or the ending tick's black fill), 0 when no intro runs.
std::int16_t IntroStep(win::HWND window);
