// What the live window needs from X directly, past SDL.
//
// Implements: taking a window off the screen at once. SDL leaves full screen before it
// destroys a window and then waits up to 100 ms for a window manager to confirm; with
// no window manager (a bare X server, a kiosk) nobody answers, and the saver would stay
// on the screen for that long after the key that ended it. Unmapped first, the window
// has nothing left to confirm.
// Also tells whether a window manager runs at all: without one, a full-screen request
// would only make SDL wait those 100 ms for an answer at the start, so a window that
// simply covers the display serves instead.
// Does not implement: anything on other video drivers (a no-op there).
#pragma once

#include <SDL.h>

namespace host::sdl {

void unmap_at_once(SDL_Window* window);

// True unless the X server that SDL uses is known to run no window manager (the root
// window names no _NET_SUPPORTING_WM_CHECK window). Other video drivers: true.
bool window_manager_runs();

}  // namespace host::sdl
