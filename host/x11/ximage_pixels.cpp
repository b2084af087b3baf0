#include "host/x11/ximage_pixels.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <memory>

namespace host::x11 {

namespace {

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

// A channel of a pixel value, given by its mask, as 8 bits.
struct Channel {
  unsigned long mask = 0;
  int shift = 0;  // of the mask's lowest bit
  int bits = 0;

  explicit Channel(unsigned long channel_mask)
      : mask(channel_mask),
        shift(channel_mask ? std::countr_zero(channel_mask) : 0),
        bits(std::popcount(channel_mask)) {}

  std::uint32_t eight_bits(unsigned long pixel) const {
    if (bits == 0) return 0;
    const unsigned long value = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<std::uint32_t>(value >> (bits - 8));
    // Widen by repeating the top bits, so full intensity stays 255.
    const unsigned long max = (1ul << bits) - 1;
    return static_cast<std::uint32_t>(value * 255 / max);
  }
};

bool error_seen = false;
int note_x_error(Display*, XErrorEvent*) {
  error_seen = true;
  return 0;
}

}  // namespace

std::optional<std::vector<std::uint32_t>> read_drawable(Display* display, Drawable drawable,
                                                        Visual* visual,
                                                        const win::PixelRect& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0 || visual == nullptr) return std::nullopt;
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) return std::nullopt;

  // The read goes in bands of rows, so that beside the picture only a band's worth of
  // X image is ever held: a whole 3840x2160 image would double the peak memory.
  constexpr int band_rows = 64;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  XSync(display, False);
  error_seen = false;
  auto previous_handler = XSetErrorHandler(note_x_error);
  bool complete = true;
  for (int top = 0; top < height && complete; top += band_rows) {
    const int rows = std::min(band_rows, height - top);
    std::unique_ptr<XImage, ImageDestroyer> image(
        XGetImage(display, drawable, area.left, area.top + top, static_cast<unsigned>(width),
                  static_cast<unsigned>(rows), AllPlanes, ZPixmap));
    XSync(display, False);
    if (!image || error_seen) {
      complete = false;
      break;
    }
    const Channel red(image->red_mask ? image->red_mask : visual->red_mask);
    const Channel green(image->green_mask ? image->green_mask : visual->green_mask);
    const Channel blue(image->blue_mask ? image->blue_mask : visual->blue_mask);
    const bool plain_xrgb = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                            red.mask == 0xFF0000 && green.mask == 0xFF00 && blue.mask == 0xFF;
    for (int y = 0; y < rows; ++y) {
      std::uint32_t* out = pixels.data() + static_cast<std::size_t>(top + y) * width;
      if (plain_xrgb) {
        // The common case (depth 24 in 32-bit pixels) needs no per-pixel decoding.
        const auto* in = reinterpret_cast<const std::uint32_t*>(
            image->data + std::size_t(y) * image->bytes_per_line);
        for (int x = 0; x < width; ++x) out[x] = in[x] & 0x00FFFFFF;
        continue;
      }
      for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image.get(), x, y);
        out[x] = (red.eight_bits(pixel) << 16) | (green.eight_bits(pixel) << 8) |
                 blue.eight_bits(pixel);
      }
    }
  }
  XSetErrorHandler(previous_handler);
  if (!complete) return std::nullopt;
  return pixels;
}

}  // namespace host::x11
