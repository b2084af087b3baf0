// The solid fills drawn on the screen but not yet written into its pixels, in the order
// they were drawn.
//
// Contract: owned by the Framebuffer. The picture is the framebuffer's pixels with these
// fills drawn over them in order, so whoever writes or reads the pixels otherwise has
// them rasterised first. A fill that a later one covers wholly adds nothing to that
// picture: it is left out of what is handed on (take_unsent) and of the rasterising,
// where it is found: a later fill of the same rectangle once either was handed on, any
// fill inside a later large one. The list holds at most `bound` fills, covered ones
// included; add() says when it is full, and rasterising the older half makes room while
// the newer ones, the likeliest to be covered soon, wait on. Fills lie inside the screen
// and are not empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/damage.h"

namespace win::gdi {

class PendingFills {
 public:
  // 48 KiB of fills. The saver draws about 32 a tick and erases each outline with one
  // of the same rectangle at most 26 ticks later, so the newer half holds the outlines
  // still to be erased.
  static constexpr std::size_t bound = 2048;

  bool empty() const { return fills_.empty(); }
  std::size_t size() const { return fills_.size(); }
  // Adds a fill after all the others; true when the list is full now.
  bool add(const SolidFill& fill);
  // The fills added since the last call (or the last rasterising) that no later one
  // covers, in order, into `out` (replacing what it held). They stay pending.
  void take_unsent(std::vector<SolidFill>& out);
  // Writes every fill into the pixels (rows `stride` apart), in order for each pixel,
  // one band of rows at a time, and adds those never taken by take_unsent to `damage`.
  // The list is empty afterwards.
  void rasterise(std::uint32_t* pixels, int stride, int height, Damage& damage);
  // The same for the oldest `count` fills (at most size()); the others stay pending.
  void rasterise_oldest(std::size_t count, std::uint32_t* pixels, int stride, int height,
                        Damage& damage);

 private:
  struct Entry {
    SolidFill fill;
    bool covered = false;  // a later fill covers it wholly
  };
  // A fill this large is checked against every pending fill, not only for the same
  // rectangle: the full-screen clears and the intros' bands.
  static constexpr long long wide_area = 1 << 16;

  // Puts fills_[first, end) into the table, marking the earlier fill of each one's
  // rectangle as covered.
  void index(std::size_t first, std::size_t end);
  // The slot of the hash table for `rect`: the one that names the latest taken fill of
  // exactly that rectangle, or the empty one where it would go.
  std::uint32_t& slot(const PixelRect& rect);

  std::vector<Entry> fills_;
  std::size_t unsent_ = 0;  // fills_[unsent_, end) were never taken
  // Open addressing over the fills taken so far, by rectangle: index + 1, 0 for none.
  // Made at the first take, twice the bound so that probes stay short; at each
  // rasterising only the slots in use (used_) are emptied again.
  std::vector<std::uint32_t> table_;
  std::vector<std::uint32_t> used_;
};

}  // namespace win::gdi
