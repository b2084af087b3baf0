// Built without Xlib: there is no root window to grab, so the live screen starts with
// the --desktop picture or the built-in desktop, windows go the way SDL takes them, and
// SDL holds the grabs.
#include "host/sdl/x11_grab.h"
#include "host/sdl/x11_guard.h"
#include "host/sdl/x11_window.h"

namespace host::sdl {

std::unique_ptr<RootWindowGrab> RootWindowGrab::start(const win::PixelRect&) { return nullptr; }

void unmap_at_once(SDL_Window*) {}

bool window_manager_runs() { return true; }

bool x11_display() { return false; }

void ask_full_screen_above(SDL_Window*) {}

std::unique_ptr<X11Picture> x11_picture(SDL_Window*, win::ScreenSize,
                                        std::shared_ptr<x11::SharedMemory>) {
  return nullptr;
}

std::unique_ptr<InputGuard> start_x11_guard(SDL_Window*, const SDL_Rect&, bool) {
  return nullptr;
}

}  // namespace host::sdl
