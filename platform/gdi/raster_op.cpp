#include "platform/gdi/raster_op.h"

#include "platform/gdi/framebuffer.h"

#include <algorithm>
#include <cstring>

namespace win::gdi {

namespace {

constexpr std::uint32_t colour_bits = 0x00FFFFFFu;

// A mask whose bits are `when_set` where the pattern bit is 1 and `when_clear` where it
// is 0.
std::uint32_t by_pattern(std::uint32_t pattern, int when_set, int when_clear) {
  const std::uint32_t set = when_set ? colour_bits : 0;
  const std::uint32_t clear = when_clear ? colour_bits : 0;
  return ((pattern & set) | (~pattern & clear)) & colour_bits;
}

// Applies `f` to each pixel pair, in the order that keeps an overlapping source intact.
template <class F>
void each_pixel(std::uint32_t* dst, const std::uint32_t* src, int count, bool backward, F f) {
  if (backward) {
    for (int i = count - 1; i >= 0; --i) dst[i] = f(src[i], dst[i]);
  } else {
    for (int i = 0; i < count; ++i) dst[i] = f(src[i], dst[i]);
  }
}

}  // namespace

RopMasks rop_masks(RasterOp op, std::uint32_t pattern) {
  // For each pattern bit p the result is g(S) & D ^ h(S) with g(s) = f(s,0) ^ f(s,1) and
  // h(s) = f(s,0); each of g and h is c ^ (S & k) with c its value at s = 0.
  int g[2][2], h[2][2];  // [p][s]
  for (int p = 0; p < 2; ++p)
    for (int s = 0; s < 2; ++s) {
      h[p][s] = op.evaluate(p, s, 0);
      g[p][s] = h[p][s] ^ op.evaluate(p, s, 1);
    }
  RopMasks m;
  m.and_c = by_pattern(pattern, g[1][0], g[0][0]);
  m.and_s = by_pattern(pattern, g[1][0] ^ g[1][1], g[0][0] ^ g[0][1]);
  m.xor_c = by_pattern(pattern, h[1][0], h[0][0]);
  m.xor_s = by_pattern(pattern, h[1][0] ^ h[1][1], h[0][0] ^ h[0][1]);
  return m;
}

RopPlan::RopPlan(RasterOp op, std::uint32_t pattern)
    : pattern_(pattern & colour_bits), masks_(rop_masks(op, pattern)) {
  switch (op.table()) {
    case SRCCOPY >> 16: path_ = Path::copy; break;
    case SRCAND >> 16: path_ = Path::and_; break;
    case SRCPAINT >> 16: path_ = Path::or_; break;
    case SRCINVERT >> 16: path_ = Path::xor_; break;
    case MERGECOPY >> 16: path_ = Path::merge_copy; break;
    case PATCOPY >> 16: path_ = Path::fill; break;
    case BLACKNESS >> 16: path_ = Path::fill; pattern_ = 0; break;
    case WHITENESS >> 16: path_ = Path::fill; pattern_ = colour_bits; break;
    default: path_ = Path::general; break;
  }
}

void RopPlan::combine(std::uint32_t* dst, const std::uint32_t* src, int count,
                      bool backward) const {
  if (count <= 0) return;
  switch (path_) {
    case Path::copy:
      std::memmove(dst, src, static_cast<std::size_t>(count) * sizeof *dst);
      return;
    case Path::fill:
      Framebuffer::fill_span(dst, count, pattern_);
      return;
    case Path::and_:
      each_pixel(dst, src, count, backward, [](std::uint32_t s, std::uint32_t d) { return s & d; });
      return;
    case Path::or_:
      each_pixel(dst, src, count, backward, [](std::uint32_t s, std::uint32_t d) { return s | d; });
      return;
    case Path::xor_:
      each_pixel(dst, src, count, backward, [](std::uint32_t s, std::uint32_t d) { return s ^ d; });
      return;
    case Path::merge_copy: {
      const std::uint32_t p = pattern_;
      each_pixel(dst, src, count, backward, [p](std::uint32_t s, std::uint32_t) { return s & p; });
      return;
    }
    case Path::general:
      break;
  }
  const RopMasks m = masks_;
  if (src == nullptr) {
    // Without a source the masks are constants.
    const std::uint32_t a = m.and_c, x = m.xor_c;
    for (int i = 0; i < count; ++i) dst[i] = (dst[i] & a) ^ x;
    return;
  }
  each_pixel(dst, src, count, backward, [m](std::uint32_t s, std::uint32_t d) {
    return (d & ((s & m.and_s) ^ m.and_c)) ^ ((s & m.xor_s) ^ m.xor_c);
  });
}

}  // namespace win::gdi
