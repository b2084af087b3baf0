// Creation of the full-screen saver window.
//
// Contract: called by WinMain in saver mode only. Registers "WindowsScreenSaverClass"
// with SCREENSAVERPROC and creates the topmost, visible window over the whole screen;
// saverWindow holds it (none when creation failed). Only one copy of the saver runs:
// with a previous instance nothing is registered or created.
#pragma once

#include <cstdint>

#include "platform/win.h"

extern const char saverClassName[];
inline constexpr win::WORD saverIconId = 100;

// 1 when the saver window exists, 0 otherwise.
std::int16_t CreateSaverWindow(win::HINSTANCE instance, win::HINSTANCE previousInstance);
