// The raster operations: every ROP3 truth table against a bit-by-bit evaluation, and
// the named operations through BitBlt.
#include "platform/gdi/raster_op.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/gdi/canvas.h"

namespace {

using namespace win;
using gdi::RasterOp;
using gdi::RopPlan;

// The ROP3 definition: each result bit is the table's bit at (P << 2 | S << 1 | D).
std::uint32_t by_definition(std::uint8_t table, std::uint32_t p, std::uint32_t s,
                            std::uint32_t d) {
  // Only the 24 colour bits are worked out, so the top byte stays zero as in a screen pixel.
  std::uint32_t out = 0;
  for (int bit = 0; bit < 24; ++bit) {
    // For SRCCOPY the table is 0xCC, with bits 2, 3, 6 and 7 set. Those are the indexes with S =
    // 1, so the result bit equals the source bit whatever P and D are.
    const unsigned index = (((p >> bit) & 1u) << 2) | (((s >> bit) & 1u) << 1) | ((d >> bit) & 1u);
    out |= ((table >> index) & 1u) << bit;
  }
  return out;
}

TEST(RasterOp, EveryTableMatchesTheDefinition) {
  std::mt19937 random(7);
  const auto pixel = [&random] { return static_cast<std::uint32_t>(random()) & 0xFFFFFFu; };
  for (int table = 0; table < 256; ++table) {
    // The table sits in bits 16 to 23 of the code. The low word is left zero here, so the
    // operation must follow from the table alone.
    const RasterOp op = RasterOp::from_code(static_cast<DWORD>(table) << 16);
    for (int trial = 0; trial < 4; ++trial) {
      const std::uint32_t p = pixel();
      std::uint32_t s[5], d[5], expected[5];
      for (int i = 0; i < 5; ++i) {
        s[i] = pixel();
        d[i] = pixel();
        // Has to be worked out before combine, which overwrites d with the result.
        expected[i] = by_definition(static_cast<std::uint8_t>(table), p, s[i], d[i]);
      }
      // The last argument is false for trials 0 and 2 and true for 1 and 3; the result must be the
      // same either way.
      RopPlan(op, p).combine(d, s, 5, trial % 2 == 1);
      for (int i = 0; i < 5; ++i)
        ASSERT_EQ(d[i], expected[i]) << "table " << table << " pixel " << i;
    }
  }
}

TEST(RasterOp, WhatEachOperationUses) {
  struct Case {
    DWORD rop;
    // An operand is used if changing it alone can change the result. Table 0xB8, the last case,
    // has bits 3, 4, 5 and 7 set: indexes 0 and 4 differ only in P, 1 and 3 only in S, 2 and 3
    // only in D, and each pair gives different bits.
    bool pattern, source, destination;
  };
  for (const Case c : {Case{SRCCOPY, false, true, false}, Case{PATCOPY, true, false, false},
                       Case{DSTINVERT, false, false, true}, Case{BLACKNESS, false, false, false},
                       Case{WHITENESS, false, false, false}, Case{MERGECOPY, true, true, false},
                       Case{SRCAND, false, true, true}, Case{PATINVERT, true, false, true},
                       Case{0x00B80000u, true, true, true}}) {
    const RasterOp op = RasterOp::from_code(c.rop);
    EXPECT_EQ(op.uses_pattern(), c.pattern) << std::hex << c.rop;
    EXPECT_EQ(op.uses_source(), c.source) << std::hex << c.rop;
    EXPECT_EQ(op.uses_destination(), c.destination) << std::hex << c.rop;
  }
}

TEST(RasterOp, NamedOperationsThroughBitBlt) {
  // Source pixel at (0,0), destination at (1,0), pattern the selected brush.
  constexpr std::uint32_t s = 0x0F0F0F, d = 0x00FF33, p = 0x3C3C3C;
  struct Case {
    DWORD rop;
    std::uint32_t expected;
  };
  // Complements are masked to 24 bits because a screen pixel's top byte is zero. For SRCERASE, ~d
  // is 0xFF00CC, and with s that leaves 0x0F000C.
  const Case cases[] = {
      {SRCCOPY, s},          {SRCPAINT, s | d},
      {SRCAND, s & d},       {SRCINVERT, s ^ d},
      {SRCERASE, s & (~d & 0xFFFFFF)},
      {NOTSRCCOPY, ~s & 0xFFFFFF},
      {MERGECOPY, s & p},    {MERGEPAINT, (~s & 0xFFFFFF) | d},
      {PATCOPY, p},          {PATINVERT, p ^ d},
      {DSTINVERT, ~d & 0xFFFFFF},
      {BLACKNESS, 0},        {WHITENESS, 0xFFFFFF},
  };
  for (const Case& c : cases) {
    // A new canvas for each case, since the blit overwrites the destination that the next case
    // needs.
    gdi_test::Canvas canvas({2, 1}, {s, d});
    const HDC dc = canvas.screen_dc();
    SelectObject(dc, CreateSolidBrush(gdi_test::colorref(p)));
    EXPECT_EQ(BitBlt(dc, 1, 0, 1, 1, dc, 0, 0, c.rop), TRUE) << std::hex << c.rop;
    EXPECT_EQ(canvas.pixel(1, 0), c.expected) << std::hex << c.rop;
    // The source lies right beside the destination and must not change.
    EXPECT_EQ(canvas.pixel(0, 0), s) << std::hex << c.rop;
  }
}

TEST(RasterOp, MergeCopyWithTheFreshDcsWhiteBrushIsACopy) {
  gdi_test::Canvas canvas({4, 1}, {0x123456, 0xABCDEF, 7, 9});
  const HDC dc = canvas.screen_dc();
  // No brush is selected first. White has all 24 bits set, so s & p is just s.
  BitBlt(dc, 2, 0, 2, 1, dc, 0, 0, MERGECOPY);
  EXPECT_EQ(canvas.pixel(2, 0), 0x123456u);
  EXPECT_EQ(canvas.pixel(3, 0), 0xABCDEFu);
}

}  // namespace
