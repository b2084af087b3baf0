// A test-only setting of the native build, for comparing its screens with the headless
// build's: SPIEGELFLUG_TEST_CLOCK=S makes time() return S; SPIEGELFLUG_TEST_TICKS=N ends
// the run after the saver window's Nth WM_TIMER, having written the window's pixels
// (read with GetDIBits) to the 24-bit BMP file SPIEGELFLUG_TEST_SNAPSHOT.
//
// Contract: without these variables nothing here has any effect. The variables are read
// once, at the first call.
#pragma once

#include <optional>

#include "platform/win32/native.h"

namespace win32 {

std::optional<LONG> test_clock();
// Called after a top-level saver window has handled a WM_TIMER.
void count_test_tick(HWND window);

}  // namespace win32
