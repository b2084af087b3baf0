#include "platform/gdi/damage.h"

#include <algorithm>

namespace win::gdi {

void Damage::add(const Region& region) {
  for (const pixman_box32_t& box : region.boxes()) add(PixelRect{box.x1, box.y1, box.x2, box.y2});
}

std::span<const PixelRect> Damage::take() {
  make_bands();
  added_.clear();
  fold_at_ = first_fold;
  return banded_;
}

void Damage::fold() {
  make_bands();
  added_.swap(banded_);
  fold_at_ = std::max(first_fold, 2 * added_.size());
}

// A sweep from top to bottom: every top and bottom edge of a rectangle starts a band;
// the rectangles that cross it, by left edge, give its spans, merged where they overlap
// or touch. A band with the spans of the band just above it, and touching it, extends
// that one instead.
void Damage::make_bands() {
  banded_.clear();
  std::sort(added_.begin(), added_.end(), [](const PixelRect& a, const PixelRect& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  edges_.clear();
  for (const PixelRect& r : added_) {
    edges_.push_back(r.top);
    edges_.push_back(r.bottom);
  }
  std::sort(edges_.begin(), edges_.end());
  edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());

  crossing_.clear();
  std::size_t next = 0;             // the first rectangle of added_ not yet crossing
  std::size_t previous = 0;         // where the last band made starts in banded_
  bool has_previous = false;
  for (std::size_t e = 0; e + 1 < edges_.size(); ++e) {
    const int top = edges_[e];
    const int bottom = edges_[e + 1];
    std::erase_if(crossing_, [top](const PixelRect& r) { return r.bottom <= top; });
    for (; next < added_.size() && added_[next].top == top; ++next) {
      const auto at = std::upper_bound(
          crossing_.begin(), crossing_.end(), added_[next].left,
          [](int left, const PixelRect& r) { return left < r.left; });
      crossing_.insert(at, added_[next]);
    }
    if (crossing_.empty()) continue;

    const std::size_t band = banded_.size();
    int left = crossing_.front().left;
    int right = crossing_.front().right;
    for (const PixelRect& r : crossing_) {
      if (r.left > right) {
        banded_.push_back({left, top, right, bottom});
        left = r.left;
      }
      right = std::max(right, r.right);
    }
    banded_.push_back({left, top, right, bottom});

    const bool same_spans =
        has_previous && banded_[previous].bottom == top &&
        band - previous == banded_.size() - band &&
        std::equal(banded_.begin() + static_cast<std::ptrdiff_t>(previous),
                   banded_.begin() + static_cast<std::ptrdiff_t>(band),
                   banded_.begin() + static_cast<std::ptrdiff_t>(band),
                   [](const PixelRect& a, const PixelRect& b) {
                     return a.left == b.left && a.right == b.right;
                   });
    if (same_spans) {
      for (std::size_t i = previous; i < band; ++i) banded_[i].bottom = bottom;
      banded_.resize(band);
    } else {
      previous = band;
      has_previous = true;
    }
  }
}

}  // namespace win::gdi
