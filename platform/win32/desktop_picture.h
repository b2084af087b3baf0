// The picture that a full-screen saver window starts with: what the screen showed just
// before the window covered it.
//
// Contract: called by the window services of win_window.cpp on the saver's thread.
// Windows 3.1 left a new window showing the screen beneath it until it painted, and the
// intros move that picture; today's systems give a new window no picture of what lay
// beneath it (it starts black). So the screen's picture is taken before the saver's
// window is made and painted into the window once, as its first content, at the first
// WM_ERASEBKGND or WM_TIMER it gets, whichever comes first. With SPIEGELFLUG_TEST_DESKTOP
// (test_run.h) that file's picture stands in for the screen's. Nothing is taken for a
// preview ("/p"), which draws into a window of the settings page.
#pragma once

#include "platform/win32/native.h"

namespace win32 {

// Takes the picture of `area`, in screen coordinates (the virtual screen of all
// monitors may begin left of or above the primary one).
void take_desktop_picture(const RECT& area);

// Paints the picture taken into `window`, through `dc` when the message brought one
// (WM_ERASEBKGND) or a DC of its own, and lets the picture go. Does nothing when no
// picture is waiting.
void show_desktop_picture(HWND window, HDC dc);

}  // namespace win32
