#include "platform/gdi/framebuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace win::gdi {

namespace {

// Gives the whole pages inside [begin, end) back to the system. The memory stays ours
// and reads as zero if touched again; the pages that hold the allocator's own records at
// either end are never whole pages inside, so they are left alone.
void release_pages(void* begin, void* end) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

// Writes every page inside [begin, end) soon. Fresh memory (the window's shared surface)
// costs a fault per page on first write; asking for the pages at once is far cheaper. A
// kernel without this advice just takes the faults.
void populate_pages(void* begin, void* end) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(begin) / page * page;
  madvise(reinterpret_cast<void*>(first), reinterpret_cast<std::uintptr_t>(end) - first,
          MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)end;
#endif
}

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // Linux 6.1; older kernels refuse it
#endif

constexpr std::uintptr_t huge_page = std::uintptr_t{2} << 20;
// A screen of fewer whole pieces is not worth the trouble; 1920x1080 always has three.
constexpr std::uintptr_t huge_pieces_from = 2;

// Rows the picture moves in at a time: the new memory is populated and the old released
// band by band, so that the move never holds two screenfuls.
constexpr int band_rows = 64;

}  // namespace

Framebuffer::Framebuffer(Backend& backend)
    : backend_(backend),
      width_(std::max(0, backend.screen_size().width)),
      height_(std::max(0, backend.screen_size().height)),
      stride_(width_) {
  if (const LentPixels lent = backend.initial_screen_in_place();
      lent.pixels != nullptr && lent.stride >= width_) {
    pixels_ = lent.pixels;
    stride_ = lent.stride;
    lent_ = true;
  } else {
    // The picture's memory becomes the framebuffer's; only a picture of the wrong size
    // costs a copy.
    own_ = backend.take_initial_screen();
    own_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    pixels_ = own_.data();
    // The pixel format has no alpha; a desktop image that carries some must not leak it
    // into the raster operations.
    for (std::uint32_t& p : own_) p &= 0x00FFFFFFu;
    start_huge_pages();
  }
  backend.share_screen(this);
}

// The saver's outlines write one pixel per row, each row in another 4 KiB page, so on a
// large screen nearly every write of an outline misses the TLB; with 2 MiB pages few do.
// Turning memory that holds a picture into huge pages costs the system a copy and, on a
// busy machine, a few milliseconds per piece: done a piece per present, no frame waits
// long for it, the first one included (a 3840x2160 screen has 15 pieces). The advice
// also lets the system's own collapsing and any page faulted in later use huge pages.
// A system without huge pages refuses both and keeps small pages.
void Framebuffer::start_huge_pages() {
  const std::uintptr_t first =
      (reinterpret_cast<std::uintptr_t>(own_.data()) + huge_page - 1) / huge_page * huge_page;
  const std::uintptr_t last =
      reinterpret_cast<std::uintptr_t>(own_.data() + own_.size()) / huge_page * huge_page;
  huge_next_ = huge_end_ = nullptr;
  if (own_.empty() || last < first + huge_pieces_from * huge_page) return;
  huge_next_ = reinterpret_cast<char*>(first);
  huge_end_ = reinterpret_cast<char*>(last);
  madvise(huge_next_, last - first, MADV_HUGEPAGE);
}

void Framebuffer::next_huge_page() {
  if (lent_ || huge_next_ == huge_end_) return;
  madvise(huge_next_, huge_page, MADV_COLLAPSE);
  huge_next_ += huge_page;
}

Framebuffer::Update Framebuffer::take_update(bool with_fills) {
  next_huge_page();
  if (!with_fills) {
    settle();
    return {view(), damage_.take(), {}};
  }
  pending_.take_unsent(sent_fills_);
  const std::span<const PixelRect> damage = damage_.take();
  const PixelView screen{pixels_, width_, height_, stride_};
  if (damage.empty() || sent_fills_.empty()) return {screen, damage, sent_fills_};
  // Damage is made only where pixels were written otherwise, and every such write
  // settles first, so the pending fills came after all of it: the damage under a fill
  // is not final, and the fill says what it shows.
  Region apart;
  for (const PixelRect& rect : damage) apart.unite(rect);
  Region covered;
  for (const SolidFill& fill : sent_fills_) covered.unite(fill.rect);
  apart.subtract(covered);
  apart_ = apart.rects();
  return {screen, apart_, sent_fills_};
}

PixelView Framebuffer::view() const {
  settle();
  return {pixels_, width_, height_, stride_};
}

Framebuffer::~Framebuffer() { backend_.share_screen(nullptr); }

void Framebuffer::copy_to(std::uint32_t* pixels, int stride, bool release_source) {
  for (int top = 0; top < height_; top += band_rows) {
    const int bottom = std::min(height_, top + band_rows);
    std::uint32_t* first = pixels + static_cast<std::size_t>(top) * stride;
    std::uint32_t* last = pixels + static_cast<std::size_t>(bottom - 1) * stride + width_;
    populate_pages(first, last);
    for (int y = top; y < bottom; ++y) {
      std::memcpy(pixels + static_cast<std::size_t>(y) * stride, row(y),
                  static_cast<std::size_t>(width_) * sizeof *pixels);
    }
    if (release_source) release_pages(row(top), row(bottom - 1) + width_);
  }
  pixels_ = pixels;
  stride_ = stride;
}

void Framebuffer::move_to(std::uint32_t* pixels, int stride) {
  settle();
  if (lent_ && pixels == pixels_ && stride == stride_) return;
  // The lent memory holds the picture now; keeping a second screenful would only cost
  // memory, and so would holding all of the old one until the copy is done.
  copy_to(pixels, stride, !lent_);
  lent_ = true;
  std::vector<std::uint32_t>().swap(own_);
  huge_next_ = huge_end_ = nullptr;
}

void Framebuffer::move_home() {
  settle();
  if (!lent_) return;
  lent_ = false;
  own_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  start_huge_pages();
  copy_to(own_.data(), width_, false);
}

std::uint32_t Framebuffer::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  settle();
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

void Framebuffer::fill_rows(std::uint32_t* first, int count, int rows, int stride,
                            std::uint32_t pixel) {
  if (count <= 0 || rows <= 0) return;
  const std::size_t step = static_cast<std::size_t>(stride);
  std::uint32_t* const end = first + static_cast<std::size_t>(rows) * step;
  // Narrow columns (the sides of an outline) are cheaper stored pixel by pixel than
  // copied row by row through memcpy calls.
  constexpr int narrow = 8;
  if (count <= narrow) {
    for (std::uint32_t* p = first; p != end; p += step) std::fill_n(p, count, pixel);
    return;
  }
  fill_span(first, count, pixel);
  // The other rows are copies of the first.
  for (std::uint32_t* p = first + step; p != end; p += step)
    std::memcpy(p, first, static_cast<std::size_t>(count) * sizeof *first);
}

}  // namespace win::gdi
