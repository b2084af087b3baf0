/*
 * Shows a framebuffer in an X window, with solid fills sent first and damaged pixels after them.
 * The constructor settles the route for pixels: a shared image when one can be made, otherwise
 * XPutImage, either straight from the view or through a converted copy when the visual's layout
 * differs. present() draws the fills and then hands the damage to put(), which can also be called
 * alone. Both rely on image_, and do nothing when the constructor left it null. The clip left on
 * gc_ by a shared put carries over between calls, so clipped_ tracks it.
 */
#include "host/x11/window_presenter.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

#include "host/x11/send_requests.h"

namespace host::x11 {

namespace {

// 8 bits of colour into the bits of `mask`.
unsigned long encoded(std::uint32_t eight_bits, unsigned long mask) {
  // An empty mask has no lowest bit: countr_zero would return the full width of the type, and
  // shifting by that is undefined.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  // A 10-bit channel turns 0xFF into 0x3FC, its two low bits zero; a 5-bit one keeps the top five
  // bits, 0x1F.
  const unsigned long value = bits >= 8 ? static_cast<unsigned long>(eight_bits) << (bits - 8)
                                        : eight_bits >> (8 - bits);
  return (value << shift) & mask;
}

}  // namespace

WindowPresenter::WindowPresenter(Display* display, Window window,
                                 const XWindowAttributes& attributes, win::ScreenSize screen,
                                 std::shared_ptr<SharedMemory> memory)
    : display_(display), window_(window) {
  Visual* visual = attributes.visual;
  if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor)) {
    return;
  }
  gc_ = XCreateGC(display_, window_, 0, nullptr);
  // Only the pixel format matters here; size, data and row length are filled in before each
  // XPutImage.
  image_ = XCreateImage(display_, visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                        nullptr, 1, 1, 32, 0);
  if (image_ == nullptr) return;
  // The framebuffer's pixels are 0x00RRGGBB words in this machine's byte order; Xlib
  // swaps them for a server of the other order.
  plain_ = image_->bits_per_pixel == 32 && visual->red_mask == 0xFF0000 &&
           visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
  // A converted image keeps the byte order it was created with, since XPutPixel writes in whatever
  // order the image states.
  if (plain_) image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  shared_ = SharedImage::create(display_, visual, attributes.depth, screen.width, screen.height,
                                memory);
  if (!shared_ && memory) {
    shared_ = SharedImage::create(display_, visual, attributes.depth, screen.width, screen.height);
  }
}

WindowPresenter::~WindowPresenter() {
  shared_.reset();
  if (image_ != nullptr) {
    // The pixels were never the image's own.
    image_->data = nullptr;
    XDestroyImage(image_);
  }
  if (gc_ != nullptr) XFreeGC(display_, gc_);
  if (fill_gc_ != nullptr) XFreeGC(display_, fill_gc_);
}

// With 5-6-5 masks, 0xFF8000 becomes 0xF800 | 0x400 | 0 = 0xFC00.
unsigned long WindowPresenter::server_pixel(std::uint32_t pixel) const {
  if (plain_) return pixel;
  return encoded((pixel >> 16) & 0xFF, image_->red_mask) |
         encoded((pixel >> 8) & 0xFF, image_->green_mask) | encoded(pixel & 0xFF, image_->blue_mask);
}

void WindowPresenter::present(const win::PixelView& view, std::span<const win::PixelRect> damage,
                              std::span<const win::SolidFill> fills) {
  if (image_ == nullptr) return;
  // The GC and foreground_ are set together, so the colour comparison below starts from what the
  // GC really holds.
  if (!fills.empty() && fill_gc_ == nullptr) {
    fill_gc_ = XCreateGC(display_, window_, 0, nullptr);
    foreground_ = fills.front().pixel;
    XSetForeground(display_, fill_gc_, server_pixel(foreground_));
  }
  // Only neighbours are grouped: a run of one colour never passes a fill of another,
  // which may overlap it.
  for (std::size_t first = 0; first < fills.size();) {
    const std::uint32_t pixel = fills[first].pixel;
    fill_rects_.clear();
    std::size_t end = first;
    // The first fill always matches itself, so end moves past first and the outer loop advances.
    // Colours A, A, B, A make three requests.
    for (; end < fills.size() && fills[end].pixel == pixel; ++end) {
      const win::PixelRect& r = fills[end].rect;
      fill_rects_.push_back({static_cast<short>(r.left), static_cast<short>(r.top),
                             static_cast<unsigned short>(r.right - r.left),
                             static_cast<unsigned short>(r.bottom - r.top)});
    }
    if (pixel != foreground_) {
      foreground_ = pixel;
      XSetForeground(display_, fill_gc_, server_pixel(pixel));
    }
    XFillRectangles(display_, window_, fill_gc_, fill_rects_.data(),
                    static_cast<int>(fill_rects_.size()));
    first = end;
  }
  put(view, damage);
  // put() returns before sending when no damage survives clipping, which would leave the fills in
  // Xlib's queue.
  if (!fills.empty()) send_requests(display_);
}

void WindowPresenter::put(const win::PixelView& view, std::span<const win::PixelRect> rects) {
  if (image_ == nullptr || view.pixels == nullptr) return;
  rects_.clear();
  for (const win::PixelRect& given : rects) {
    // In a 640x480 view, (-5, 10, 700, 20) becomes (0, 10, 640, 20); a rectangle wholly outside
    // ends up empty or inverted and is dropped.
    const win::PixelRect rect{std::max(given.left, 0), std::max(given.top, 0),
                              std::min(given.right, view.width), std::min(given.bottom, view.height)};
    if (rect.right > rect.left && rect.bottom > rect.top) rects_.push_back(rect);
  }
  if (rects_.empty()) return;
  // The address decides: only a view whose pixels start at the shared image's own can be drawn
  // from it.
  if (shared_ && view.pixels == shared_->pixels()) {
    shared_->put(window_, gc_, rects_);
    clipped_ = true;
    return;
  }
  if (clipped_) {
    // The shared image's clip would hide the rest.
    XSetClipMask(display_, gc_, None);
    clipped_ = false;
  }
  for (const win::PixelRect& rect : rects_) {
    if (!plain_) {
      put_converted(view, rect);
      continue;
    }
    // XPutImage only reads the rectangle it sends.
    image_->data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(view.pixels));
    image_->width = view.width;
    image_->height = view.height;
    image_->bytes_per_line = view.stride * 4;
    XPutImage(display_, window_, gc_, image_, rect.left, rect.top, rect.left, rect.top,
              static_cast<unsigned>(rect.right - rect.left),
              static_cast<unsigned>(rect.bottom - rect.top));
  }
  // Neither the caller's pixels nor scratch_ may stay referenced, as both can move or go before
  // the next put.
  image_->data = nullptr;
  send_requests(display_);
}

void WindowPresenter::put_converted(const win::PixelView& view, const win::PixelRect& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // Rows are padded to 32 bits, as image_ was created: 3 pixels of 16 bits are 48 bits, rounded up
  // to 8 bytes.
  const int line = ((width * image_->bits_per_pixel + 31) / 32) * 4;
  scratch_.assign(static_cast<std::size_t>(line) * height, 0);
  image_->data = scratch_.data();
  image_->width = width;
  image_->height = height;
  image_->bytes_per_line = line;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* from =
        view.pixels + static_cast<std::size_t>(rect.top + y) * view.stride + rect.left;
    for (int x = 0; x < width; ++x) XPutPixel(image_, x, y, server_pixel(from[x]));
  }
  // The scratch image holds just this rectangle, so the source starts at (0, 0), unlike the direct
  // path's.
  XPutImage(display_, window_, gc_, image_, 0, 0, rect.left, rect.top,
            static_cast<unsigned>(width), static_cast<unsigned>(height));
}

}  // namespace host::x11
