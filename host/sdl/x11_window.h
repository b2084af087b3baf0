// What the live window needs from X directly, past SDL.
//
// Implements: taking a window off the screen at once. SDL leaves full screen before it
// destroys a window and then waits up to 100 ms for a window manager to confirm; with
// no window manager (a bare X server, a kiosk) nobody answers, and the saver would stay
// on the screen for that long after the key that ended it. Unmapped first, the window
// has nothing left to confirm.
// Does not implement: anything on other video drivers (a no-op there).
#pragma once

#include <SDL.h>

namespace host::sdl {

void unmap_at_once(SDL_Window* window);

}  // namespace host::sdl
