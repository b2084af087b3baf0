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
// And asks a window manager for full screen without SDL: SDL, told that a window is full
// screen, waits for the manager's answer each time the window is unmapped or mapped,
// which would hold up the guard (x11_guard.h) when another client unmaps the window.
// And shows the screen in the window past SDL's window surface, whose every update
// costs a request per rectangle and a round trip to the server (X11Picture).
// Does not implement: anything on other video drivers (a no-op there).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>

#include "platform/backend.h"

namespace host::x11 {
class SharedMemory;
}

namespace host::sdl {

// The screen shown unscaled in an X window, with the window's own X connection
// (host/x11/window_presenter.h). Contract: the framebuffer leaves memory() before the
// picture goes, and the picture goes before the window does.
class X11Picture {
 public:
  virtual ~X11Picture() = default;
  // Memory for the framebuffer that the X server reads itself; null where the pixels
  // go through the connection.
  virtual std::uint32_t* memory() const = 0;
  virtual int stride() const = 0;
  // Sends these rectangles of `view` to the same place in the window, without waiting.
  virtual void put(const win::PixelView& view, std::span<const win::PixelRect> rects) = 0;
};

// A picture of `screen`'s size for `window` when it lies on an X display whose visual
// can be drawn; null elsewhere. It lies in `memory` (a grab of the screen) where the
// server takes that, else in memory of its own.
std::unique_ptr<X11Picture> x11_picture(SDL_Window* window, win::ScreenSize screen,
                                        std::shared_ptr<x11::SharedMemory> memory);

void unmap_at_once(SDL_Window* window);

// True unless the X server that SDL uses is known to run no window manager (the root
// window names no _NET_SUPPORTING_WM_CHECK window). Other video drivers: true.
bool window_manager_runs();

// True when SDL uses the x11 video driver and this build reaches it through Xlib.
bool x11_display();

// For a window that is not mapped yet: its window manager is to show it full screen
// and above the other windows (_NET_WM_STATE).
void ask_full_screen_above(SDL_Window* window);

}  // namespace host::sdl
