// The platform's own additions to the Windows API that program code uses.
//
// Contract: reached through platform/win.h. Each addition stands for something a 16-bit
// program gets from its memory model rather than from a Windows function, so a native
// build supplies its own definitions of the same names (platform/win32/win_hook.cpp:
// tokens again, since a 64-bit pointer does not fit a 32-bit LPARAM).
#pragma once

#include "platform/win.h"

namespace win {

// Far pointers. A Windows 3.1 LPARAM can carry a far pointer (the MSG of a hook call, the
// CREATESTRUCT of WM_CREATE, the text of WM_SETTEXT). This platform hands out 32-bit
// tokens for such pointers while the call that carries them runs; FarPointer turns a
// token back into the pointer. A token that names no live pointer gives nullptr.
LPARAM MakeFarPointer(const void* pointer);
void ReleaseFarPointer(LPARAM token);
void* FarPointer(LPARAM token);
template <class T>
T* FarPointerTo(LPARAM token) {
  return static_cast<T*>(FarPointer(token));
}

}  // namespace win
