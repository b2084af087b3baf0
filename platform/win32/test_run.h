// A test-only setting of the native build, for comparing its screens with the headless
// build's: SPIEGELFLUG_TEST_CLOCK=S makes time() return S; SPIEGELFLUG_TEST_TICKS=N
// writes the saver window's pixels (read with GetDIBits) after its Nth WM_TIMER to the
// 24-bit BMP file SPIEGELFLUG_TEST_SNAPSHOT and ends the run there. A preview ("/p")
// is not ended: it runs until its window goes, as the test of that wants.
// SPIEGELFLUG_TEST_DESKTOP=FILE.bmp is the desktop picture that the saver window starts
// with (desktop_picture.h) in place of the screen's, so that both builds start from the
// same picture.
//
// Contract: without these variables nothing here has any effect. The variables are read
// once, at the first call.
#pragma once

#include <optional>
#include <string>

#include "platform/win32/native.h"

namespace win32 {

std::optional<LONG> test_clock();
// The file of SPIEGELFLUG_TEST_DESKTOP, when it is set.
std::optional<std::string> test_desktop();
// Called after a saver window has handled a WM_TIMER.
void count_test_tick(HWND window);

}  // namespace win32
