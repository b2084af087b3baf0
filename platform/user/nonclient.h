// The non-client area of windows: frames, caption bar and system-menu box.
//
// Contract: geometry (what part of a window rectangle is client area, what a screen
// point hits) is pure and used by the window manager; painting draws the frame and the
// caption into the screen through gdi, clipped to the window's visible region.
#pragma once

#include "platform/win.h"

namespace win::user {

// Paints the frame, caption bar and system-menu box of `window` (WM_NCPAINT), drawn
// active or inactive.
void paint_nonclient(HWND window, bool active);

// Opens the system menu of `window` and runs it until it closes; a chosen item arrives
// as WM_SYSCOMMAND. (user/menu.cpp)
void track_system_menu(HWND window);

}  // namespace win::user
