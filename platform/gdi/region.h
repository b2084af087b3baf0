// A set of screen pixels made of rectangles: visible regions, update regions, clip
// regions and damage.
//
// Contract: a value type (copy, move, compare) over pixman's 32-bit region; user/ builds
// visible and update regions with it and hands them to gdi as device-context clips.
// Coordinates are plain ints in whatever space the caller works in (screen pixels for
// everything gdi receives); right and bottom are exclusive, as in PixelRect. Never
// allocates for an empty or single-rectangle region.
#pragma once

#include <pixman.h>

#include <span>
#include <vector>

#include "platform/backend.h"

namespace win::gdi {

class Region {
 public:
  Region();  // empty
  explicit Region(const PixelRect& rect);  // an empty or inverted rect gives an empty region
  Region(const Region& other);
  Region(Region&& other) noexcept;
  Region& operator=(const Region& other);
  Region& operator=(Region&& other) noexcept;
  ~Region();

  // These change the region and return it, so that calls chain.
  Region& unite(const Region& other);
  Region& unite(const PixelRect& rect);
  Region& intersect(const Region& other);
  Region& intersect(const PixelRect& rect);
  Region& subtract(const Region& other);
  Region& translate_by(int dx, int dy);

  bool empty() const;
  // The smallest rectangle holding the region; all zero when it is empty.
  PixelRect bounds() const;
  bool contains(int x, int y) const;
  // The rectangles, sorted by top, then by left; rectangles with the same top share
  // their bottom (pixman's bands).
  std::vector<PixelRect> rects() const;
  // The same rectangles without copying, for gdi's drawing loops.
  std::span<const pixman_box32_t> boxes() const;

  friend bool operator==(const Region& a, const Region& b);

 private:
  pixman_region32_t region_;
};

}  // namespace win::gdi
