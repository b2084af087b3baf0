// The hand-over from the native entry to the saver's own WinMain.
//
// Contract: entry.cpp calls start_saver once. It lives in a file of its own because
// <windows.h> declares the Win32 WinMain, and the compiler gives every WinMain C
// linkage on Windows targets, so the saver's may not be seen beside it.
#pragma once

#include <cstdint>

#include "platform/win.h"

namespace win32 {

// `previousInstance` is true when another full-screen saver of this session runs: the
// saver's WinMain then gets a previous instance, as Windows 3.1 gave one to a second copy
// of a module, and its own rule ends the run at once.
int start_saver(win::HINSTANCE instance, bool previousInstance, char* commandLine,
                std::int16_t showCommand);

}  // namespace win32
