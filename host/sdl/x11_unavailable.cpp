// Built without Xlib: there is no root window to grab, so the live screen starts with
// the --desktop picture or the built-in desktop, and windows go the way SDL takes them.
#include "host/sdl/x11_grab.h"
#include "host/sdl/x11_window.h"

namespace host::sdl {

std::optional<std::vector<std::uint32_t>> grab_root_window(const win::PixelRect&) {
  return std::nullopt;
}

void unmap_at_once(SDL_Window*) {}

bool window_manager_runs() { return true; }

}  // namespace host::sdl
