// The window procedure of the full-screen saver window (class "WindowsScreenSaverClass").
//
// Contract: registered by CreateSaverWindow and called by the platform for every message
// of the saver window. It loads texts and settings, starts the timer and seeds the
// animation at WM_CREATE, runs the intro or one animation step per WM_TIMER, keeps the
// first background erase from painting and stops the timer at WM_DESTROY. Every message
// but WM_ERASEBKGND then goes to SaverDefaultProc, whose result is the result.
#pragma once

#include <cstdint>

#include "platform/win.h"

inline constexpr win::UINT saverTimerId = 200;

extern std::int16_t firstEraseDone;  // 0 until the first WM_ERASEBKGND has been seen
extern win::UINT saverTimer;          // the timer id, or 0 when SetTimer failed

// Exported as ordinal 1.
win::LRESULT SCREENSAVERPROC(win::HWND window, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam);
