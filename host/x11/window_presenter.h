// The screen's picture in an X window that the saver may only draw into: the damaged
// rectangles go to the X server with XPutImage, straight from the framebuffer.
//
// Implements: windows of TrueColor visuals; 24-bit colour in 32-bit pixels (nearly every
// X server today) goes without a copy, other depths through a converted copy of each
// rectangle.
// Does not implement: scaling (the screen is the window's size), shared memory (the
// damage of a tick is a few dozen kilobytes, which the socket carries at no cost worth
// a further library), PseudoColor visuals.
#pragma once

#include <X11/Xlib.h>

#include <span>
#include <vector>

#include "platform/backend.h"

namespace host::x11 {

class WindowPresenter {
 public:
  // `attributes` are the window's; false from usable() when its visual cannot be drawn.
  WindowPresenter(Display* display, Window window, const XWindowAttributes& attributes);
  ~WindowPresenter();
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  bool usable() const { return image_ != nullptr; }
  // Sends these rectangles of `view` to the same place in the window.
  void put(const win::PixelView& view, std::span<const win::PixelRect> rects);

 private:
  void put_converted(const win::PixelView& view, const win::PixelRect& rect);

  Display* display_;
  Window window_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;  // the framebuffer's own pixels when plain_, else a scratch
  bool plain_ = false;
  std::vector<char> scratch_;
};

}  // namespace host::x11
