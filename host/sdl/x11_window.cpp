#include "host/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace host::sdl {

void unmap_at_once(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  XUnmapWindow(info.info.x11.display, info.info.x11.window);
  XSync(info.info.x11.display, False);
}

}  // namespace host::sdl
