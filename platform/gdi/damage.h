// The screen's damage: the area written since the presenter last took it.
//
// Contract: owned by the Framebuffer. Writers add the rectangles they wrote, in any
// order, overlapping or not; taking them gives the same pixels as disjoint rectangles in
// bands (sorted by top, then by left; the rectangles of one band share top and bottom;
// touching rectangles of a band are one; two bands meet only where they differ), which is
// exactly the form of the pixman region of that area. Adding costs no region operation;
// the bands are made once per take. The lists keep their memory from take to take, so a
// screen that is damaged alike every frame allocates nothing once it has run a while.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/region.h"

namespace win::gdi {

class Damage {
 public:
  // An empty or inverted rectangle adds nothing.
  void add(const PixelRect& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    if (added_.size() >= fold_at_) fold();
    added_.push_back(rect);
  }
  void add(const Region& region);
  bool empty() const { return added_.empty(); }
  // The damage in bands; the next damage starts empty. The rectangles stay valid until
  // the next add or take.
  std::span<const PixelRect> take();

 private:
  // Puts the union of `added_` into `banded_` in bands; `added_` is left sorted.
  void make_bands();
  // Replaces the rectangles added so far by their bands, so that a screen that is drawn
  // on for long without a take holds no more rectangles than its damage has.
  void fold();

  static constexpr std::size_t first_fold = 4096;
  std::size_t fold_at_ = first_fold;
  std::vector<PixelRect> added_;
  std::vector<PixelRect> banded_;
  // Scratch of make_bands, kept for its capacity: the band edges and the rectangles
  // that cross the band being made, by left edge.
  std::vector<int> edges_;
  std::vector<PixelRect> crossing_;
};

}  // namespace win::gdi
