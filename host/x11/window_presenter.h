// The screen's picture in an X window: the solid fills go to the X server as filled
// rectangles, the other damaged rectangles straight from the framebuffer.
//
// Implements: where the server is local and offers shared memory (shared_image.h), an
// image of the screen's size there, for the framebuffer to live in
// (win::ScreenStorage), so that a present costs the server two requests and the
// connection no pixels; elsewhere (a remote display, a server without MIT-SHM) XPutImage
// of each rectangle: 24-bit colour in 32-bit pixels goes without a copy, other depths
// of TrueColor visuals through a converted copy of each rectangle.
// Contract: the owner keeps the framebuffer out of memory() before it destroys the
// presenter, and the presenter goes before the connection does. Puts are flushed, not
// waited for.
// Does not implement: scaling (the screen is the window's size), PseudoColor visuals.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <span>
#include <vector>

#include "host/x11/shared_image.h"
#include "platform/backend.h"

namespace host::x11 {

class WindowPresenter {
 public:
  // `attributes` are the window's; false from usable() when its visual cannot be drawn.
  // `screen` is the size of the pictures it will show. The shared image lies in
  // `memory` where the server takes it (a grab of the screen that the framebuffer may
  // hold already), else in memory of its own.
  WindowPresenter(Display* display, Window window, const XWindowAttributes& attributes,
                  win::ScreenSize screen, std::shared_ptr<SharedMemory> memory = nullptr);
  ~WindowPresenter();
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  bool usable() const { return image_ != nullptr; }
  // Memory for the framebuffer (the screen's size, stride() pixels a row) that the
  // server reads itself; null where the pixels go through the connection.
  std::uint32_t* memory() const { return shared_ ? shared_->pixels() : nullptr; }
  int stride() const { return shared_ ? shared_->stride() : 0; }
  // Sends these rectangles of `view` to the same place in the window.
  void put(const win::PixelView& view, std::span<const win::PixelRect> rects);
  // A present that comes with solid fills (win::Backend::present): the fills in their
  // order, one XFillRectangles for each run of one colour, then the damage from `view`.
  void present(const win::PixelView& view, std::span<const win::PixelRect> damage,
               std::span<const win::SolidFill> fills);

 private:
  void put_converted(const win::PixelView& view, const win::PixelRect& rect);
  // A framebuffer pixel as the window's visual has it, as put_converted writes it.
  unsigned long server_pixel(std::uint32_t pixel) const;

  Display* display_;
  Window window_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;  // the framebuffer's own pixels when plain_, else a scratch
  bool plain_ = false;
  bool clipped_ = false;  // the GC holds the last shared put's clip
  GC fill_gc_ = nullptr;  // never clipped; made at the first fill
  std::uint32_t foreground_ = 0;  // fill_gc_'s, as a framebuffer pixel
  std::vector<XRectangle> fill_rects_;  // one run of one colour
  std::unique_ptr<SharedImage> shared_;
  std::vector<win::PixelRect> rects_;  // those of one put, clipped to the view
  std::vector<char> scratch_;
};

}  // namespace host::x11
