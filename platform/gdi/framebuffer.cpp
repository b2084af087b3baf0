#include "platform/gdi/framebuffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace win::gdi {

Framebuffer::Framebuffer(Backend& backend)
    : backend_(backend),
      width_(std::max(0, backend.screen_size().width)),
      height_(std::max(0, backend.screen_size().height)),
      own_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)),
      pixels_(own_.data()),
      stride_(width_) {
  backend.initial_screen(own_);
  // The pixel format has no alpha; a desktop image that carries some must not leak it
  // into the raster operations.
  for (std::uint32_t& p : own_) p &= 0x00FFFFFFu;
  backend.share_screen(this);
}

Framebuffer::~Framebuffer() { backend_.share_screen(nullptr); }

void Framebuffer::copy_to(std::uint32_t* pixels, int stride) {
  for (int y = 0; y < height_; ++y) {
    std::memcpy(pixels + static_cast<std::size_t>(y) * stride, row(y),
                static_cast<std::size_t>(width_) * sizeof *pixels);
  }
  pixels_ = pixels;
  stride_ = stride;
}

void Framebuffer::move_to(std::uint32_t* pixels, int stride) {
  copy_to(pixels, stride);
  lent_ = true;
  // The lent memory holds the picture now; keeping a second screenful would only cost
  // memory.
  std::vector<std::uint32_t>().swap(own_);
}

void Framebuffer::move_home() {
  if (!lent_) return;
  lent_ = false;
  own_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  copy_to(own_.data(), width_);
}

std::uint32_t Framebuffer::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return row(y)[x];
}

void Framebuffer::fill_span(std::uint32_t* first, int count, std::uint32_t pixel) {
  // A plain loop is not vectorised at every optimisation level; a few pixels by hand
  // and then copies of what is already filled, doubling each time, run at memcpy speed.
  constexpr int by_hand = 16;
  const int start = std::min(count, by_hand);
  std::fill_n(first, start, pixel);
  for (int done = start; done < count;) {
    const int chunk = std::min(done, count - done);
    std::memcpy(first + done, first, static_cast<std::size_t>(chunk) * sizeof *first);
    done += chunk;
  }
}

void Framebuffer::fill(const PixelRect& rect, std::uint32_t pixel) {
  const int count = rect.right - rect.left;
  if (count <= 0 || rect.bottom <= rect.top) return;
  std::uint32_t* top_row = row(rect.top) + rect.left;
  // Narrow columns (the sides of an outline) are cheaper stored pixel by pixel than
  // copied row by row through memcpy calls.
  constexpr int narrow = 8;
  if (count <= narrow) {
    for (int y = rect.top; y < rect.bottom; ++y) std::fill_n(row(y) + rect.left, count, pixel);
    return;
  }
  fill_span(top_row, count, pixel);
  // The other rows are copies of the first.
  for (int y = rect.top + 1; y < rect.bottom; ++y)
    std::memcpy(row(y) + rect.left, top_row, static_cast<std::size_t>(count) * sizeof *top_row);
}

Region Framebuffer::take_damage() {
  Region taken = std::move(damage_);
  damage_ = Region();
  return taken;
}

}  // namespace win::gdi
