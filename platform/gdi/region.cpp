/*
 * Holds one pixman region and turns each set operation into a call that writes its result back
 * into that same region. Every constructor leaves region_ initialised, because assignment, the set
 * operations and the destructor all rely on it. Empty or inverted rectangles are sorted out before
 * pixman sees them, since their extents are cast to unsigned.
 */
#include "platform/gdi/region.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace win::gdi {

namespace {

// pixman reports failure only when memory runs out; a region that silently lost
// rectangles would clip wrongly, so that is fatal.
void check(pixman_bool_t ok) {
  if (!ok) {
    std::fprintf(stderr, "spiegelflug: out of memory in a region operation\n");
    std::abort();
  }
}

}  // namespace

Region::Region() { pixman_region32_init(&region_); }

Region::Region(const PixelRect& rect) {
  // The test must come before the casts: right - left = -5 would turn into a width of 4294967291.
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    pixman_region32_init(&region_);
    return;
  }
  pixman_region32_init_rect(&region_, rect.left, rect.top,
                            static_cast<unsigned>(rect.right - rect.left),
                            static_cast<unsigned>(rect.bottom - rect.top));
}

Region::Region(const Region& other) {
  // The copy replaces what its target holds, so the target has to be a valid region first.
  pixman_region32_init(&region_);
  check(pixman_region32_copy(&region_, &other.region_));
}

Region::Region(Region&& other) noexcept {
  // pixman has no move; the moved-from region is left empty, which costs nothing.
  pixman_region32_init(&region_);
  // Swapping the structs hands over the pointer to the rectangles, so just one of the two objects
  // frees them.
  std::swap(region_, other.region_);
}

Region& Region::operator=(const Region& other) {
  if (this != &other) check(pixman_region32_copy(&region_, &other.region_));
  return *this;
}

Region& Region::operator=(Region&& other) noexcept {
  // The old rectangles pass to `other`, whose destructor frees them; moving a region onto itself
  // changes nothing.
  std::swap(region_, other.region_);
  return *this;
}

Region::~Region() { pixman_region32_fini(&region_); }

Region& Region::unite(const Region& other) {
  check(pixman_region32_union(&region_, &region_, &other.region_));
  return *this;
}

Region& Region::unite(const PixelRect& rect) {
  // Adding no pixels leaves the region as it is, whereas intersecting with such a rectangle has to
  // clear it.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return *this;
  check(pixman_region32_union_rect(&region_, &region_, rect.left, rect.top,
                                   static_cast<unsigned>(rect.right - rect.left),
                                   static_cast<unsigned>(rect.bottom - rect.top)));
  return *this;
}

Region& Region::intersect(const Region& other) {
  check(pixman_region32_intersect(&region_, &region_, &other.region_));
  return *this;
}

Region& Region::intersect(const PixelRect& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) {
    pixman_region32_clear(&region_);
    return *this;
  }
  check(pixman_region32_intersect_rect(&region_, &region_, rect.left, rect.top,
                                       static_cast<unsigned>(rect.right - rect.left),
                                       static_cast<unsigned>(rect.bottom - rect.top)));
  return *this;
}

Region& Region::subtract(const Region& other) {
  check(pixman_region32_subtract(&region_, &region_, &other.region_));
  return *this;
}

Region& Region::translate_by(int dx, int dy) {
  pixman_region32_translate(&region_, dx, dy);
  return *this;
}

bool Region::empty() const {
  return !pixman_region32_not_empty(&region_);
}

PixelRect Region::bounds() const {
  if (empty()) return {};
  const pixman_box32_t* box = pixman_region32_extents(&region_);
  return {box->x1, box->y1, box->x2, box->y2};
}

bool Region::contains(int x, int y) const {
  return pixman_region32_contains_point(&region_, x, y,
                                        nullptr) != 0;
}

std::span<const pixman_box32_t> Region::boxes() const {
  int count = 0;
  // The pointer leads into this region's own storage, so the span holds only until the region is
  // changed, moved or destroyed.
  const pixman_box32_t* first =
      pixman_region32_rectangles(&region_, &count);
  return {first, static_cast<std::size_t>(count)};
}

std::vector<PixelRect> Region::rects() const {
  std::vector<PixelRect> out;
  for (const pixman_box32_t& box : boxes()) out.push_back({box.x1, box.y1, box.x2, box.y2});
  return out;
}

bool operator==(const Region& a, const Region& b) {
  // pixman keeps regions in one canonical banded form, so regions covering the same pixels compare
  // equal however they were built.
  return pixman_region32_equal(&a.region_,
                               &b.region_) != 0;
}

}  // namespace win::gdi
