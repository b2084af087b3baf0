// Wake-up handling: the default message handling of the saver window, which decides
// when the user's input ends the saver.
//
// Contract: SCREENSAVERPROC hands it every message but WM_ERASEBKGND and returns its
// result. A key press, a button press, or a cursor movement of more than 3 pixels
// (horizontal plus vertical distance from where the cursor was first seen) goes through
// the wake gate, which asks CheckWakePassword and posts WM_CLOSE only when it agrees.
// The gate is re-entered while the password prompt runs its modal loop inside it;
// wakeInProgress turns every attempt of that time into a plain 0.
#pragma once

#include <cstdint>

#include "platform/win.h"

// A movement up to this distance (dx + dy, pixels) does not wake the saver.
inline constexpr std::int16_t wakeDistancePixels = 3;

extern std::int16_t mouseStartKnown;  // 1 once mouseStart holds a cursor position
extern win::POINT mouseStart;         // screen pixels
extern std::int16_t wakeInProgress;   // 1 while asking, and for good once permitted
extern win::HWND saverWindow;         // the full-screen saver window; none in config mode

win::LRESULT SaverDefaultProc(win::HWND window, win::UINT message, win::WPARAM wParam,
                              win::LPARAM lParam);
