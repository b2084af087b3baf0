// Implements: the root-window grab through Xlib (see x11_grab.h), read by
// host/x11/ximage_pixels on a thread of its own.
// Does not implement: PseudoColor visuals (8-bit palettes); they give no grab.
#include "host/sdl/x11_grab.h"

#include <X11/Xlib.h>

#include <system_error>
#include <thread>

#include "host/x11/ximage_pixels.h"

namespace host::sdl {

namespace {

std::optional<ScreenPixels> grab(const win::PixelRect& area) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  std::optional<ScreenPixels> pixels;
  if (std::shared_ptr<x11::SharedMemory> shared = x11::read_drawable_shared(display, root, visual, area)) {
    pixels = ScreenPixels{{}, std::move(shared)};
  } else if (std::optional<std::vector<std::uint32_t>> own =
                 x11::read_drawable(display, root, visual, area)) {
    pixels = ScreenPixels{std::move(*own), nullptr};
  }
  XCloseDisplay(display);
  return pixels;
}

class ThreadGrab final : public RootWindowGrab {
 public:
  explicit ThreadGrab(const win::PixelRect& area) : RootWindowGrab(area) {
    try {
      thread_ = std::thread([this, area] { pixels_ = grab(area); });
    } catch (const std::system_error&) {
      // No thread to be had (a limit of the system): take() grabs on the caller's.
    }
  }
  ~ThreadGrab() override {
    if (thread_.joinable()) thread_.join();
  }

  std::optional<ScreenPixels> take() override {
    if (thread_.joinable()) {
      thread_.join();
    } else if (!taken_) {
      pixels_ = grab(area());
    }
    taken_ = true;
    return std::move(pixels_);
  }

 private:
  // SDL changes Xlib's error handler as it starts, on this thread; the read's errors are
  // caught by a handler installed here, before the read and SDL begin, and removed here.
  x11::ReadErrors errors_;
  std::optional<ScreenPixels> pixels_;
  bool taken_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<RootWindowGrab> RootWindowGrab::start(const win::PixelRect& area) {
  return std::make_unique<ThreadGrab>(area);
}

}  // namespace host::sdl
