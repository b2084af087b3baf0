// The hand-over from the native entry to the saver's own WinMain.
//
// Contract: entry.cpp calls start_saver once. It lives in a file of its own because
// <windows.h> declares the Win32 WinMain, and the compiler gives every WinMain C
// linkage on Windows targets, so the saver's may not be seen beside it.
#pragma once

#include <cstdint>

#include "platform/win.h"

namespace win32 {

int start_saver(win::HINSTANCE instance, char* commandLine, std::int16_t showCommand);

}  // namespace win32
