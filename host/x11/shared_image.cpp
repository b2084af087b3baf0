#include "host/x11/shared_image.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "host/x11/send_requests.h"

namespace host::x11 {

namespace {

bool attach_refused = false;
int note_attach_error(Display*, XErrorEvent*) {
  attach_refused = true;
  return 0;
}

}  // namespace

bool shares_memory(Display* display) {
  const char* name = DisplayString(display);
  const bool local = name != nullptr && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
  return local && XShmQueryExtension(display);
}

std::unique_ptr<SharedImage> SharedImage::create(Display* display, Visual* visual, int depth,
                                                 int width, int height,
                                                 std::shared_ptr<SharedMemory> memory) {
  if (width <= 0 || height <= 0 || !shares_memory(display)) {
    return nullptr;
  }
  // The server reads the words as they lie in memory: 0x00RRGGBB in this machine's order.
  // A DirectColor visual (SDL's choice where there is one) takes the same pixel values;
  // its colour map, SDL's or the owner's, is the window's business.
  const bool native_order =
      ImageByteOrder(display) == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
  const bool true_colour =
      visual != nullptr && (visual->c_class == TrueColor || visual->c_class == DirectColor);
  if (!true_colour || depth != 24 || !native_order ||
      visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    return nullptr;
  }
  std::unique_ptr<SharedImage> made(new SharedImage(display));
  made->image_ = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                 &made->info_, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height));
  if (made->image_ == nullptr || made->image_->bits_per_pixel != 32) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(made->image_->bytes_per_line) * height;
  if (memory && (memory->size() < bytes || made->image_->bytes_per_line != width * 4)) {
    return nullptr;
  }
  made->memory_ = memory ? std::move(memory) : SharedMemory::create(bytes);
  if (!made->memory_) return nullptr;
  made->info_.shmid = made->memory_->id();
  made->info_.shmaddr = made->memory_->data();
  made->image_->data = made->info_.shmaddr;
  made->info_.readOnly = True;
  // Errors of earlier requests belong to the handler in place; only the attach's are
  // caught here.
  XSync(display, False);
  attach_refused = false;
  const XErrorHandler previous = XSetErrorHandler(note_attach_error);
  made->attached_ = XShmAttach(display, &made->info_) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  if (attach_refused) made->attached_ = false;
  if (!made->attached_) return nullptr;
  return made;
}

SharedImage::~SharedImage() {
  // Sent after every put, so the server has read them all before it lets go.
  if (attached_) {
    XShmDetach(display_, &info_);
    XFlush(display_);
  }
  if (image_ != nullptr) {
    image_->data = nullptr;  // the shared memory is not Xlib's to free
    XDestroyImage(image_);
  }
}

void SharedImage::put(Drawable drawable, GC gc, std::span<const win::PixelRect> rects) {
  if (rects.empty()) return;
  clip_.clear();
  int left = image_->width, top = image_->height, right = 0, bottom = 0;
  for (const win::PixelRect& rect : rects) {
    clip_.push_back({static_cast<short>(rect.left), static_cast<short>(rect.top),
                     static_cast<unsigned short>(rect.right - rect.left),
                     static_cast<unsigned short>(rect.bottom - rect.top)});
    left = std::min(left, rect.left);
    top = std::min(top, rect.top);
    right = std::max(right, rect.right);
    bottom = std::max(bottom, rect.bottom);
  }
  // The server copies only the pixels inside the clip, however far apart the
  // rectangles lie in the box.
  XSetClipRectangles(display_, gc, 0, 0, clip_.data(), static_cast<int>(clip_.size()), Unsorted);
  XShmPutImage(display_, drawable, gc, image_, left, top, left, top,
               static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top), False);
  send_requests(display_);
}

}  // namespace host::x11
