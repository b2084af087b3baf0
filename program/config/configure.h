// Configuration mode: the modal configuration dialog, started from the program entry.
//
// Contract: WinMain calls RunConfigureDialog in configuration mode; its result is the
// program's exit code: 1 when the dialog's procedure instance could be made, whatever
// the user then did, 0 otherwise. No saver window exists in this mode. The dialog
// (template 2003) runs to its end inside the call; it loads and writes the settings
// itself.
#pragma once

#include <cstdint>

#include "platform/win.h"

// ownedByActive: 1 for "/c", "-c" and "c", which own the dialog by the active window;
// 0 for every other command line, which opens it without owner.
std::int16_t RunConfigureDialog(win::HINSTANCE instance, std::int16_t ownedByActive);
// The saver's preparation hook, called just before the dialog opens; 0 keeps it closed.
// This saver needs no preparation and always answers 1.
std::int16_t PrepareConfigureDialog(win::HINSTANCE instance);
