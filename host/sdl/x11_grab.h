// A picture of what the X server's root window shows, taken before any window of ours
// appears, so that the saver starts over the real desktop.
//
// Implements: XGetImage of an area of the root window on $DISPLAY, converted to
// 0x00RRGGBB for TrueColor and DirectColor visuals of any depth, on a thread and a
// connection of its own, so that it runs while SDL starts. From a local server the
// pixels arrive in memory shared with it, where the framebuffer can stay and the window
// be shown from.
// Does not implement: grabs under Wayland or other systems (the caller falls back to a
// picture); a root window that a compositor does not fill reads as black there too.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend.h"

namespace host::x11 {
class SharedMemory;
}

namespace host::sdl {

// The pixels of a picture, row after row: in memory shared with the X server where a
// grab left them there, else in memory of the program's own.
struct ScreenPixels {
  std::vector<std::uint32_t> own;
  std::shared_ptr<x11::SharedMemory> shared;
};

class RootWindowGrab {
 public:
  // Starts the grab of `area` (root window coordinates); null in a build without Xlib.
  // Make and destroy it on the thread that starts SDL.
  static std::unique_ptr<RootWindowGrab> start(const win::PixelRect& area);
  // Waits for the grab if it still runs.
  virtual ~RootWindowGrab() = default;

  const win::PixelRect& area() const { return area_; }
  // Waits for the pixels of the area; nothing when there is no X display or it refused
  // the request. Once only.
  virtual std::optional<ScreenPixels> take() = 0;

 protected:
  explicit RootWindowGrab(const win::PixelRect& area) : area_(area) {}

 private:
  win::PixelRect area_;
};

}  // namespace host::sdl
