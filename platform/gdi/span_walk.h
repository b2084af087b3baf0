// Walks the rows of a region span by span in a chosen order, so that a blit whose
// source overlaps its destination reads every source pixel before it overwrites it.
//
// Contract: header-only; blit.cpp and stretch.cpp use it. Relies on pixman's banding:
// boxes sorted by top, boxes of one band sharing top and bottom, sorted by left.
#pragma once

#include <cstddef>

#include "platform/gdi/region.h"

namespace win::gdi {

enum class WalkOrder : bool { forward, backward };

// Calls visit(y, left, right) for every row span of `region` (right exclusive): rows
// top to bottom or bottom to top (`rows`), and the spans of one row left to right or
// right to left (`spans`).
template <class Visit>
void for_each_span(const Region& region, WalkOrder rows, WalkOrder spans, Visit&& visit) {
  const auto boxes = region.boxes();
  const std::size_t count = boxes.size();
  // Band boundaries, found on the way in whichever direction the rows go.
  const auto walk_band = [&](std::size_t first, std::size_t end) {
    const int top = boxes[first].y1, bottom = boxes[first].y2;
    for (int i = 0; i < bottom - top; ++i) {
      const int y = rows == WalkOrder::forward ? top + i : bottom - 1 - i;
      for (std::size_t k = 0; k < end - first; ++k) {
        const auto& box = boxes[spans == WalkOrder::forward ? first + k : end - 1 - k];
        visit(y, box.x1, box.x2);
      }
    }
  };
  if (rows == WalkOrder::forward) {
    for (std::size_t first = 0; first < count;) {
      std::size_t end = first + 1;
      while (end < count && boxes[end].y1 == boxes[first].y1) ++end;
      walk_band(first, end);
      first = end;
    }
  } else {
    for (std::size_t end = count; end > 0;) {
      std::size_t first = end - 1;
      while (first > 0 && boxes[first - 1].y1 == boxes[end - 1].y1) --first;
      walk_band(first, end);
      end = first;
    }
  }
}

}  // namespace win::gdi
