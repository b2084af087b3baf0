// StretchBlt: the sampling rule, each stretch mode when shrinking, overlap, clipping.
#include <gtest/gtest.h>

#include "tests/gdi/canvas.h"

namespace {

using namespace win;
using gdi_test::at;
using gdi_test::Canvas;
using gdi_test::numbered;

TEST(StretchBlt, EqualExtentsCopy) {
  Canvas canvas({8, 4}, numbered({8, 4}));
  const HDC dc = canvas.screen_dc();
  EXPECT_EQ(StretchBlt(dc, 4, 0, 3, 2, dc, 0, 1, 3, 2, SRCCOPY), TRUE);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas.pixel(4 + x, y), at(x, y + 1));
}

TEST(StretchBlt, EnlargingRepeatsSourcePixels) {
  // Destination pixel i shows source pixel floor(i * 3 / 7): 0 0 0 1 1 2 2.
  Canvas canvas({10, 3}, numbered({10, 3}));
  const HDC dc = canvas.screen_dc();
  StretchBlt(dc, 0, 1, 7, 2, dc, 0, 0, 3, 1, SRCCOPY);
  const int expected[] = {0, 0, 0, 1, 1, 2, 2};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(canvas.pixel(i, 1), at(expected[i], 0)) << i;
    EXPECT_EQ(canvas.pixel(i, 2), at(expected[i], 0)) << i;
  }
  EXPECT_EQ(canvas.pixel(7, 1), at(7, 1));
}

TEST(StretchBlt, ShrinkingCombinesByMode) {
  // Five source columns into two: destination 0 stands for columns 0..2 (ceil(0) to
  // ceil(2.5) - 1), destination 1 for columns 3..4.
  const std::vector<std::uint32_t> row{0xF0F0F0, 0x3C3C3C, 0x0F0FFF, 0x111111, 0x222222,
                                       0, 0};
  struct Case {
    std::int16_t mode;
    std::uint32_t first, second;
  };
  for (const Case c : {Case{BLACKONWHITE, 0xF0F0F0 & 0x3C3C3C & 0x0F0FFF, 0x111111 & 0x222222},
                       Case{WHITEONBLACK, 0xF0F0F0 | 0x3C3C3C | 0x0F0FFF, 0x111111 | 0x222222},
                       Case{COLORONCOLOR, 0xF0F0F0, 0x111111}}) {
    Canvas canvas({7, 1}, row);
    const HDC dc = canvas.screen_dc();
    SetStretchBltMode(dc, c.mode);
    StretchBlt(dc, 5, 0, 2, 1, dc, 0, 0, 5, 1, SRCCOPY);
    EXPECT_EQ(canvas.pixel(5, 0), c.first) << c.mode;
    EXPECT_EQ(canvas.pixel(6, 0), c.second) << c.mode;
  }
}

TEST(StretchBlt, ShrinkingCombinesOverBothAxes) {
  // A 2x2 block of white with one black pixel shrinks to one pixel: black with AND,
  // white with OR, the block's first pixel (top left) with COLORONCOLOR.
  const std::vector<std::uint32_t> desktop{0xFFFFFF, 0xFFFFFF, 0xFF0000,
                                           0xFFFFFF, 0x000000, 0xFF0000};
  for (const auto& [mode, expected] :
       {std::pair{BLACKONWHITE, 0x000000u}, std::pair{WHITEONBLACK, 0xFFFFFFu},
        std::pair{COLORONCOLOR, 0xFFFFFFu}}) {
    Canvas canvas({3, 2}, desktop);
    const HDC dc = canvas.screen_dc();
    SetStretchBltMode(dc, mode);
    StretchBlt(dc, 2, 0, 1, 1, dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(canvas.pixel(2, 0), expected) << mode;
  }
}

TEST(StretchBlt, ShrinkOntoAnOverlappingAreaReadsTheSourceFirst) {
  // The shrinking intro: 8x8 into 6x6 one pixel further in, with COLORONCOLOR so every
  // destination pixel names exactly one source pixel.
  Canvas canvas({8, 8}, numbered({8, 8}));
  const HDC dc = canvas.screen_dc();
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 1, 1, 6, 6, dc, 0, 0, 8, 8, SRCCOPY);
  // Destination i stands for source ceil(i * 8 / 6): 0 2 3 4 6 7.
  const int source[] = {0, 2, 3, 4, 6, 7};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      ASSERT_EQ(canvas.pixel(1 + x, 1 + y), at(source[x], source[y])) << x << "," << y;
  EXPECT_EQ(canvas.pixel(0, 0), at(0, 0));
  EXPECT_EQ(canvas.pixel(7, 7), at(7, 7));
}

// The sampling rule of stretch.cpp, on a copy of the screen taken before the call.
std::uint32_t Expected(const std::vector<std::uint32_t>& before, int screen_width, int mode,
                       int i, int j, int dst_w, int dst_h, int src_x, int src_y, int src_w,
                       int src_h) {
  const auto sources = [&](int k, int dst, int src) {
    if (dst >= src) return std::pair{k * src / dst, k * src / dst + 1};
    const int first = (k * src + dst - 1) / dst;
    return std::pair{first, mode == COLORONCOLOR ? first + 1 : ((k + 1) * src + dst - 1) / dst};
  };
  const auto [col_first, col_end] = sources(i, dst_w, src_w);
  const auto [row_first, row_end] = sources(j, dst_h, src_h);
  std::uint32_t value = mode == BLACKONWHITE ? 0xFFFFFFu : 0u;
  for (int y = row_first; y < row_end; ++y)
    for (int x = col_first; x < col_end; ++x) {
      const std::uint32_t p = before[std::size_t(src_y + y) * screen_width + src_x + x];
      value = mode == BLACKONWHITE ? value & p : value | p;
    }
  return value;
}

TEST(StretchBlt, OverlappingAreasInEveryDirectionReadTheSourceFirst) {
  // Shrinking into itself (the intro), shrinking up, down, left and right over itself,
  // enlarging over itself from the centre and from a corner: every result is the one
  // from an untouched copy of the source.
  struct Case {
    int dst_x, dst_y, dst_w, dst_h, src_x, src_y, src_w, src_h;
  };
  const ScreenSize size{24, 20};
  for (const Case c : {Case{3, 3, 17, 13, 0, 0, 23, 19}, Case{2, 0, 20, 12, 2, 2, 20, 17},
                       Case{2, 6, 20, 12, 2, 1, 20, 17}, Case{0, 2, 15, 15, 3, 2, 21, 15},
                       Case{8, 2, 15, 15, 1, 2, 21, 15}, Case{0, 0, 24, 20, 6, 5, 12, 10},
                       Case{4, 4, 20, 16, 0, 0, 9, 7}}) {
    for (const int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
      std::vector<std::uint32_t> before(std::size_t(size.width) * size.height);
      // Neighbours differ in every bit pattern, so AND and OR both show each source.
      for (std::size_t k = 0; k < before.size(); ++k)
        before[k] = static_cast<std::uint32_t>(k * 0x9E3779u) & 0xFFFFFFu;
      Canvas canvas(size, before);
      const HDC dc = canvas.screen_dc();
      SetStretchBltMode(dc, static_cast<std::int16_t>(mode));
      StretchBlt(dc, std::int16_t(c.dst_x), std::int16_t(c.dst_y), std::int16_t(c.dst_w),
                 std::int16_t(c.dst_h), dc, std::int16_t(c.src_x), std::int16_t(c.src_y),
                 std::int16_t(c.src_w), std::int16_t(c.src_h), SRCCOPY);
      for (int j = 0; j < c.dst_h; ++j)
        for (int i = 0; i < c.dst_w; ++i)
          ASSERT_EQ(canvas.pixel(c.dst_x + i, c.dst_y + j),
                    Expected(before, size.width, mode, i, j, c.dst_w, c.dst_h, c.src_x, c.src_y,
                             c.src_w, c.src_h))
              << "case " << c.dst_x << "," << c.dst_y << " mode " << mode << " at " << i << ","
              << j;
    }
  }
}

TEST(StretchBlt, ClipsToTheDcAndToTheScreenSource) {
  Canvas canvas({8, 2}, numbered({8, 2}));
  // Only column 1 of the destination may be drawn.
  const HDC dc = canvas.gdi().open_dc(0, 0, gdi::Region(PixelRect{1, 0, 2, 2}));
  StretchBlt(dc, 0, 0, 4, 1, dc, 4, 1, 2, 1, SRCCOPY);
  EXPECT_EQ(canvas.pixel(0, 0), at(0, 0));
  EXPECT_EQ(canvas.pixel(1, 0), at(4, 1));
  EXPECT_EQ(canvas.pixel(2, 0), at(2, 0));
  // Source columns 6..9 of which 8 and 9 are off the screen: 4 pixels into 2, so
  // destination 1 (columns 8..9) is left alone.
  const HDC screen = canvas.screen_dc();
  SetStretchBltMode(screen, COLORONCOLOR);
  StretchBlt(screen, 0, 1, 2, 1, screen, 6, 0, 4, 1, SRCCOPY);
  EXPECT_EQ(canvas.pixel(0, 1), at(6, 0));
  EXPECT_EQ(canvas.pixel(1, 1), at(1, 1));
}

TEST(StretchBlt, OtherOperationsAndDegenerateCalls) {
  Canvas canvas({4, 1}, {0x0000FF, 0x00FF00, 0xFF0000, 0xFF0000});
  const HDC dc = canvas.screen_dc();
  // SRCINVERT through the same path: red ^ blue.
  EXPECT_EQ(StretchBlt(dc, 2, 0, 1, 1, dc, 0, 0, 1, 1, SRCINVERT), TRUE);
  EXPECT_EQ(canvas.pixel(2, 0), 0xFF00FFu);
  // Without a source it is a BitBlt of the destination area.
  EXPECT_EQ(StretchBlt(dc, 3, 0, 1, 1, HDC(), 0, 0, 5, 5, BLACKNESS), TRUE);
  EXPECT_EQ(canvas.pixel(3, 0), 0u);
  canvas.gdi().take_damage();
  EXPECT_EQ(StretchBlt(dc, 0, 0, 0, 1, dc, 0, 0, 1, 1, SRCCOPY), TRUE);
  EXPECT_EQ(StretchBlt(dc, 0, 0, 1, 1, dc, 0, 0, 1, 0, SRCCOPY), TRUE);
  EXPECT_TRUE(canvas.gdi().take_damage().empty());
  testing::internal::CaptureStderr();
  EXPECT_EQ(StretchBlt(dc, 0, 0, -1, 1, dc, 0, 0, 1, 1, SRCCOPY), FALSE);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("mirroring"), std::string::npos);
  EXPECT_EQ(StretchBlt(dc, 0, 0, 1, 1, HDC(), 0, 0, 1, 1, SRCCOPY), FALSE);
}

}  // namespace
