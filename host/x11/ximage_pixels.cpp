#include "host/x11/ximage_pixels.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>

#include "host/x11/shared_image.h"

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

// Xlib has one error handler for the process, called on the thread that reads the
// error. A read notes the errors of its own connection, on its own thread; the errors of
// every other connection go on to the handler that was there before.
thread_local Display* reading = nullptr;
thread_local bool error_seen = false;
std::atomic<XErrorHandler> handed_on{nullptr};

int note_x_error(Display* display, XErrorEvent* event) {
  if (display == reading) {
    error_seen = true;
    return 0;
  }
  const XErrorHandler next = handed_on.load();
  return next != nullptr ? next(display, event) : 0;
}

std::mutex handler_mutex;
int handler_users = 0;      // ReadErrors alive; guarded by handler_mutex
bool handler_kept = false;  // another handler chains to ours for good

// Rows the server copies in one request.
constexpr int band_rows = 64;

// A band of rows in memory shared with the X server, which writes the pixels straight
// into it. Through the connection a 3840x2160 screen costs the server, the kernel and
// Xlib a copy each, and most of the start-up.
class SharedBand {
 public:
  // Null where the server offers no shared memory (a remote display) or refuses it.
  // Call with note_x_error installed.
  static std::unique_ptr<SharedBand> create(Display* display, Drawable drawable,
                                            Visual* visual, int width, int rows) {
    if (!shares_memory(display)) return nullptr;
    Window root;
    int x, y;
    unsigned drawable_width, drawable_height, border, depth;
    if (!XGetGeometry(display, drawable, &root, &x, &y, &drawable_width, &drawable_height,
                      &border, &depth))
      return nullptr;
    std::unique_ptr<SharedBand> band(new SharedBand(display));
    band->image_ = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &band->info_,
                                   static_cast<unsigned>(width), static_cast<unsigned>(rows));
    if (band->image_ == nullptr) return nullptr;
    band->memory_ =
        SharedMemory::create(static_cast<std::size_t>(band->image_->bytes_per_line) * rows);
    if (!band->memory_) return nullptr;
    // The server would take the fresh pages' faults in its one thread, keeping everybody
    // else waiting.
    band->memory_->populate(0, band->memory_->size());
    band->info_.shmid = band->memory_->id();
    band->info_.shmaddr = band->memory_->data();
    band->image_->data = band->info_.shmaddr;
    band->info_.readOnly = False;
    error_seen = false;
    band->attached_ = XShmAttach(display, &band->info_) != 0;
    XSync(display, False);
    if (!band->attached_ || error_seen) return nullptr;
    return band;
  }
  ~SharedBand() {
    if (attached_) {
      XShmDetach(display_, &info_);
      XSync(display_, False);
    }
    if (image_ != nullptr) {
      image_->data = nullptr;  // the shared memory is not Xlib's to free
      XDestroyImage(image_);
    }
  }
  SharedBand(const SharedBand&) = delete;
  SharedBand& operator=(const SharedBand&) = delete;

  // `rows` (at most the band's) from (x, y) of `drawable`; null when X refuses.
  XImage* read(Drawable drawable, int x, int y, int rows) {
    image_->height = rows;
    return XShmGetImage(display_, drawable, image_, x, y, AllPlanes) ? image_ : nullptr;
  }

 private:
  explicit SharedBand(Display* display) : display_(display) {}

  Display* display_;
  std::shared_ptr<SharedMemory> memory_;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
};

// Reads `area` into `pixels` (rows of the area's width); false when X refuses.
bool read_into(Display* display, Drawable drawable, Visual* visual, const win::PixelRect& area,
               std::uint32_t* pixels) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  XSync(display, False);
  const ReadErrors errors;
  reading = display;
  error_seen = false;
  // Beside the picture only a band's worth of X image is ever held: a whole 3840x2160
  // image would double the peak memory.
  std::unique_ptr<SharedBand> shared =
      SharedBand::create(display, drawable, visual, width, std::min(band_rows, height));
  error_seen = false;
  bool complete = true;
  for (int top = 0; top < height && complete; top += band_rows) {
    const int rows = std::min(band_rows, height - top);
    std::unique_ptr<XImage, ImageDestroyer> received;
    XImage* image = nullptr;
    if (shared) {
      image = shared->read(drawable, area.left, area.top + top, rows);
    } else {
      received.reset(XGetImage(display, drawable, area.left, area.top + top,
                               static_cast<unsigned>(width), static_cast<unsigned>(rows),
                               AllPlanes, ZPixmap));
      XSync(display, False);
      image = received.get();
    }
    if (image == nullptr || error_seen) {
      complete = false;
      break;
    }
    const Channel red(image->red_mask ? image->red_mask : visual->red_mask);
    const Channel green(image->green_mask ? image->green_mask : visual->green_mask);
    const Channel blue(image->blue_mask ? image->blue_mask : visual->blue_mask);
    const bool plain_xrgb = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                            red.mask == 0xFF0000 && green.mask == 0xFF00 && blue.mask == 0xFF;
    for (int y = 0; y < rows; ++y) {
      std::uint32_t* out = pixels + static_cast<std::size_t>(top + y) * width;
      if (plain_xrgb) {
        // The common case (depth 24 in 32-bit pixels) needs no per-pixel decoding.
        const auto* in = reinterpret_cast<const std::uint32_t*>(
            image->data + std::size_t(y) * image->bytes_per_line);
        for (int x = 0; x < width; ++x) out[x] = in[x] & 0x00FFFFFF;
        continue;
      }
      for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        out[x] = (red.eight_bits(pixel) << 16) | (green.eight_bits(pixel) << 8) |
                 blue.eight_bits(pixel);
      }
    }
  }
  shared.reset();  // detached while the errors are still caught here
  reading = nullptr;
  return complete;
}

bool readable(Visual* visual, const win::PixelRect& area) {
  return area.right > area.left && area.bottom > area.top && visual != nullptr &&
         (visual->c_class == TrueColor || visual->c_class == DirectColor);
}

}  // namespace

ReadErrors::ReadErrors() {
  const std::lock_guard lock(handler_mutex);
  if (handler_users++ > 0 || handler_kept) return;
  handed_on = XSetErrorHandler(note_x_error);
}

ReadErrors::~ReadErrors() {
  const std::lock_guard lock(handler_mutex);
  if (--handler_users > 0 || handler_kept) return;
  const XErrorHandler current = XSetErrorHandler(handed_on.load());
  if (current != note_x_error) {
    // Installed over ours meanwhile (SDL does so, and calls the one it found): it stays,
    // and ours stays behind it, handing the errors of other connections on.
    XSetErrorHandler(current);
    handler_kept = true;
  }
}

std::optional<std::vector<std::uint32_t>> read_drawable(Display* display, Drawable drawable,
                                                        Visual* visual,
                                                        const win::PixelRect& area) {
  if (!readable(visual, area)) return std::nullopt;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(area.right - area.left) *
                                    (area.bottom - area.top));
  if (!read_into(display, drawable, visual, area, pixels.data())) return std::nullopt;
  return pixels;
}

std::shared_ptr<SharedMemory> read_drawable_shared(Display* display, Drawable drawable,
                                                   Visual* visual, const win::PixelRect& area) {
  if (!readable(visual, area) || !shares_memory(display)) return nullptr;
  std::shared_ptr<SharedMemory> memory = SharedMemory::create(
      std::size_t{4} * static_cast<std::size_t>(area.right - area.left) * (area.bottom - area.top));
  if (!memory) return nullptr;
  const SharedMemory::Prefault pages(*memory);
  if (!read_into(display, drawable, visual, area, memory->pixels())) return nullptr;
  return memory;
}

}  // namespace host::x11
