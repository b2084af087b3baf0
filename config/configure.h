// Configuration mode: the dialog that edits the saver's settings.
//
// Contract: WinMain calls RunConfigureDialog in configuration mode; its result is the
// program's exit code: 1 when the dialog could be prepared, whatever the user did, 0
// otherwise. No saver window exists in this mode.
#pragma once

#include <cstdint>

#include "platform/win.h"

std::int16_t RunConfigureDialog(win::HINSTANCE instance, std::int16_t ownedByActive);
// The saver's preparation hook, called just before the dialog opens; 0 keeps it closed.
std::int16_t PrepareConfigureDialog(win::HINSTANCE instance);
