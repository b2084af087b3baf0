// The program entry: common preparations, the choice of mode, the saver's message loop.
//
// Contract: the module definition names WinMain; the platform calls it once with the
// task's instance, the instance of another running copy (none when there is none) and
// the command line after the program name. The whole command line chooses the mode,
// compared without case: "/s", "-s", "s" run the saver (exit code 0); "/c", "-c", "c"
// open the configuration owned by the active window; anything else opens it without
// owner (exit code 1, or 0 when the dialog cannot start).
#pragma once

#include <cstdint>

#include "platform/win.h"

std::int16_t WinMain(win::HINSTANCE instance, win::HINSTANCE previousInstance,
                     win::LPSTR commandLine, std::int16_t showCommand);
