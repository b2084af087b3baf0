// Implements: the root-window grab through Xlib (see x11_grab.h), read by
// host/x11/ximage_pixels on a thread of its own.
// Does not implement: PseudoColor visuals (8-bit palettes); they give no grab.
#include "host/sdl/x11_grab.h"

#include <X11/Xlib.h>

#include <system_error>
#include <thread>

#include "host/x11/shared_image.h"
#include "host/x11/ximage_pixels.h"

namespace host::sdl {

namespace {

std::optional<ScreenPixels> grab(Display* display, const win::PixelRect& area) {
  if (display == nullptr) return std::nullopt;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  if (std::shared_ptr<x11::SharedMemory> shared = x11::read_drawable_shared(display, root, visual, area)) {
    return ScreenPixels{{}, std::move(shared)};
  }
  if (std::optional<std::vector<std::uint32_t>> own = x11::read_drawable(display, root, visual, area)) {
    return ScreenPixels{std::move(*own), nullptr};
  }
  return std::nullopt;
}

// The grab's connection is opened, and its shared memory extension set up, on the
// thread that starts SDL, before SDL starts, and closed there after the grab: libXext
// keeps one list of displays for each extension and one for all of them (Generic
// Events), which adding a display and closing one change without a lock that covers
// every use, and SDL's start adds its own display to them meanwhile. What runs beside
// SDL's start only reads those lists for the grab's own display.
class ThreadGrab final : public RootWindowGrab {
 public:
  explicit ThreadGrab(const win::PixelRect& area)
      : RootWindowGrab(area), display_(XOpenDisplay(nullptr)) {
    if (display_ != nullptr) x11::shares_memory(display_);
    try {
      thread_ = std::thread([this, area] { pixels_ = grab(display_, area); });
    } catch (const std::system_error&) {
      // No thread to be had (a limit of the system): take() grabs on the caller's.
    }
  }
  ~ThreadGrab() override {
    if (thread_.joinable()) thread_.join();
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  std::optional<ScreenPixels> take() override {
    if (thread_.joinable()) {
      thread_.join();
    } else if (!taken_) {
      pixels_ = grab(display_, area());
    }
    taken_ = true;
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
    return std::move(pixels_);
  }

 private:
  // SDL changes Xlib's error handler as it starts, on this thread; the read's errors are
  // caught by a handler installed here, before the read and SDL begin, and removed here.
  x11::ReadErrors errors_;
  Display* display_;
  std::optional<ScreenPixels> pixels_;
  bool taken_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<RootWindowGrab> RootWindowGrab::start(const win::PixelRect& area) {
  return std::make_unique<ThreadGrab>(area);
}

}  // namespace host::sdl
