// A picture in memory shared with the X server, which the server copies to a window
// without the pixels passing through the connection.
//
// Contract: the owner holds the connection and calls from its one thread. A put sends
// two requests whatever the number of rectangles (their clip list, then one image of
// the box around them) and flushes without waiting for the server: the server may
// still read the memory when the caller draws again, which shows a frame of newer
// pixels at most, never freed memory, since the segment stays mapped in the server
// until its detach, which the destructor sends after every put.
// Only for a local server (the display's name starts with ':' or "unix:") that offers
// MIT-SHM and accepts the segment; create() says nothing otherwise, and the caller
// sends the pixels through the connection. The image may lie in memory that holds a
// picture already (a grab of the screen, ximage_pixels.h), which it then shows as it is.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/x11/shared_memory.h"
#include "platform/backend.h"

namespace host::x11 {

// True when `display` is a server on this machine (its name starts with ':' or "unix:")
// that offers MIT-SHM: a server elsewhere would look for the segment on its own machine.
bool shares_memory(Display* display);

class SharedImage {
 public:
  // An image of `width` x `height` pixels for windows of `visual` and `depth`, whose
  // pixels are 32-bit 0x00RRGGBB words in this machine's order; null where the server
  // cannot read such memory as its pixels. It lies in `memory` when given (rows of
  // `width` pixels without padding; too small a memory gives null), else in fresh memory.
  static std::unique_ptr<SharedImage> create(Display* display, Visual* visual, int depth,
                                             int width, int height,
                                             std::shared_ptr<SharedMemory> memory = nullptr);
  ~SharedImage();
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  std::uint32_t* pixels() const { return reinterpret_cast<std::uint32_t*>(image_->data); }
  int stride() const { return image_->bytes_per_line / 4; }

  // Shows these rectangles of the image at the same place in `drawable`, with `gc`
  // (whose clip it replaces). Rectangles must lie inside the image.
  void put(Drawable drawable, GC gc, std::span<const win::PixelRect> rects);

 private:
  explicit SharedImage(Display* display) : display_(display) {}

  Display* display_;
  std::shared_ptr<SharedMemory> memory_;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
  std::vector<XRectangle> clip_;
};

}  // namespace host::x11
