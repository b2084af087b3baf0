#include "platform/gdi/pending_fills.h"

#include <algorithm>
#include <span>

#include "platform/gdi/framebuffer.h"

namespace win::gdi {

namespace {

constexpr std::size_t table_size = 2 * PendingFills::bound;  // a power of two
static_assert((table_size & (table_size - 1)) == 0);

// Rows rasterised together: every pending fill of a band is drawn while the band's rows
// are in the cache, so that the sides of many outlines that cross the same rows share
// their cache lines and pages.
constexpr int band_rows = 64;

bool inside(const PixelRect& inner, const PixelRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

long long area(const PixelRect& r) {
  return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
}

}  // namespace

std::uint32_t& PendingFills::slot(const PixelRect& rect) {
  // Screen coordinates fit 16 bits each.
  const std::uint64_t key = (static_cast<std::uint64_t>(rect.left & 0xFFFF) << 48) |
                            (static_cast<std::uint64_t>(rect.top & 0xFFFF) << 32) |
                            (static_cast<std::uint64_t>(rect.right & 0xFFFF) << 16) |
                            static_cast<std::uint64_t>(rect.bottom & 0xFFFF);
  std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (table_size - 1);
  for (;;) {
    std::uint32_t& entry = table_[at];
    if (entry == 0 || fills_[entry - 1].fill.rect == rect) return entry;
    at = (at + 1) & (table_size - 1);
  }
}

bool PendingFills::add(const SolidFill& fill) {
  if (area(fill.rect) >= wide_area) {
    for (Entry& e : fills_) e.covered = e.covered || inside(e.fill.rect, fill.rect);
  }
  // Only fills taken already are in the table: a presenter that takes none has every
  // fill rasterised at the next present, and no use for the lookups.
  if (!used_.empty()) {
    if (const std::uint32_t same = slot(fill.rect); same != 0) fills_[same - 1].covered = true;
  }
  fills_.push_back({fill, false});
  return fills_.size() >= bound;
}

void PendingFills::index(std::size_t first, std::size_t end) {
  if (first == end) return;
  if (table_.empty()) table_.assign(table_size, 0);
  for (std::size_t i = first; i < end; ++i) {
    std::uint32_t& same = slot(fills_[i].fill.rect);
    if (same != 0) {
      fills_[same - 1].covered = true;
    } else {
      used_.push_back(static_cast<std::uint32_t>(&same - table_.data()));
    }
    same = static_cast<std::uint32_t>(i + 1);
  }
}

void PendingFills::take_unsent(std::vector<SolidFill>& out) {
  index(unsent_, fills_.size());
  out.clear();
  for (std::size_t i = unsent_; i < fills_.size(); ++i) {
    if (!fills_[i].covered) out.push_back(fills_[i].fill);
  }
  unsent_ = fills_.size();
}

void PendingFills::rasterise(std::uint32_t* pixels, int stride, int height, Damage& damage) {
  rasterise_oldest(fills_.size(), pixels, stride, height, damage);
}

void PendingFills::rasterise_oldest(std::size_t count, std::uint32_t* pixels, int stride,
                                    int height, Damage& damage) {
  const auto row = [&](int y) { return pixels + static_cast<std::size_t>(y) * stride; };
  const auto oldest = std::span(fills_).first(count);
  for (int band = 0; band < height; band += band_rows) {
    const int band_end = std::min(height, band + band_rows);
    for (const Entry& e : oldest) {
      if (e.covered) continue;
      const PixelRect& r = e.fill.rect;
      const int top = std::max(r.top, band);
      const int bottom = std::min(r.bottom, band_end);
      if (top >= bottom) continue;
      Framebuffer::fill_rows(row(top) + r.left, r.right - r.left, bottom - top, stride,
                             e.fill.pixel);
    }
  }
  for (std::size_t i = unsent_; i < count; ++i) {
    if (!fills_[i].covered) damage.add(fills_[i].fill.rect);
  }
  for (const std::uint32_t at : used_) table_[at] = 0;
  used_.clear();
  fills_.erase(fills_.begin(), fills_.begin() + static_cast<std::ptrdiff_t>(count));
  unsent_ = unsent_ > count ? unsent_ - count : 0;
  // The table names positions, which moved.
  index(0, unsent_);
}

}  // namespace win::gdi
