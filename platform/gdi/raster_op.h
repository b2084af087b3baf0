// Raster operations as data. A ROP3 code carries in bits 16..23 the truth table of the
// result over (pattern, source, destination); bit (P << 2 | S << 1 | D) of that byte
// is the result for those input bits. For a fixed pattern pixel every operation is
//   D' = (D & and_mask) ^ xor_mask,  and_mask = (S & and_s) ^ and_c,
//                                     xor_mask = (S & xor_s) ^ xor_c,
// four masks computed once per call. The common operations also have fast paths.
//
// Contract: pure functions over pixel rows; blit.cpp and stretch.cpp choose the rows and
// their order. Pixels are 0x00RRGGBB and stay so: the masks never set the top byte.
#pragma once

#include <cstdint>

#include "platform/win.h"

namespace win::gdi {

class RasterOp {
 public:
  // Only the truth table matters; the low word of a ROP3 code (the operation's
  // instructions for a display driver) is not needed to evaluate it.
  static constexpr RasterOp from_code(DWORD code) {
    return RasterOp(static_cast<std::uint8_t>(code >> 16));
  }
  constexpr std::uint8_t table() const { return table_; }
  // Whether the result changes with the source, the pattern or the destination.
  constexpr bool uses_source() const { return ((table_ >> 2) & 0x33) != (table_ & 0x33); }
  constexpr bool uses_pattern() const { return (table_ >> 4) != (table_ & 0x0F); }
  constexpr bool uses_destination() const { return ((table_ >> 1) & 0x55) != (table_ & 0x55); }
  // The result for one bit of each input, 0 or 1.
  constexpr int evaluate(int pattern, int source, int destination) const {
    return (table_ >> ((pattern << 2) | (source << 1) | destination)) & 1;
  }

 private:
  constexpr explicit RasterOp(std::uint8_t table) : table_(table) {}
  std::uint8_t table_;
};

struct RopMasks {
  std::uint32_t and_s = 0, and_c = 0, xor_s = 0, xor_c = 0;
};

// How one call combines its rows: a fast path, or the general masks.
class RopPlan {
 public:
  RopPlan(RasterOp op, std::uint32_t pattern);

  // dst[i] = op(pattern, src[i], dst[i]) for i in 0..count-1. `src` is unused (may be
  // null) when the operation ignores the source. When src and dst overlap within one
  // row, `backward` must be set if the source lies left of the destination, so that no
  // source pixel is read after it was written.
  void combine(std::uint32_t* dst, const std::uint32_t* src, int count, bool backward) const;

  // True for SRCCOPY, which a caller may carry out on a whole block of rows at once.
  bool is_copy() const { return path_ == Path::copy; }

 private:
  enum class Path : std::uint8_t { copy, and_, or_, xor_, merge_copy, fill, general };
  Path path_ = Path::general;
  std::uint32_t pattern_ = 0;
  RopMasks masks_;
};

// The masks of `op` with the pattern pixel `pattern`.
RopMasks rop_masks(RasterOp op, std::uint32_t pattern);

}  // namespace win::gdi
