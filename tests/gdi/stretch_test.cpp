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
