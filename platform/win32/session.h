// How this run of the screen saver was started, as the entry read it from the command
// line of today's Windows.
//
// Contract: written once by the entry (entry.cpp) before the saver's WinMain runs, read
// by the window and dialog services afterwards.
#pragma once

#include "platform/win32/native.h"

namespace win32 {

struct Session {
  // "/p HWND": the saver window becomes a child filling this window, and takes no input.
  HWND preview_parent = nullptr;
  // "/c:HWND": the window that the configuration is owned by, given as the active one.
  HWND configure_owner = nullptr;
};

Session& session();

}  // namespace win32
