// Implements: the root-window grab through Xlib (see x11_grab.h), read by
// host/x11/ximage_pixels.
// Does not implement: PseudoColor visuals (8-bit palettes); they give no grab.
#include "host/sdl/x11_grab.h"

#include <X11/Xlib.h>

#include <memory>

#include "host/x11/ximage_pixels.h"

namespace host::sdl {

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

std::optional<std::vector<std::uint32_t>> grab_root_window(const win::PixelRect& area) {
  std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) return std::nullopt;
  const int screen = DefaultScreen(display.get());
  return x11::read_drawable(display.get(), RootWindow(display.get(), screen),
                            DefaultVisual(display.get(), screen), area);
}

}  // namespace host::sdl
