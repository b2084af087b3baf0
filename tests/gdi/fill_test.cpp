// Rectangle and FillRect: which pixels they cover, clipping, origin and damage.
#include <gtest/gtest.h>

#include "tests/gdi/canvas.h"

namespace {

using namespace win;
using gdi_test::Canvas;
using gdi_test::Picture;

// Selects a pen and a brush of the legend's colours (or null ones) into `dc`.
void use(HDC dc, HPEN pen, HBRUSH brush) {
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

TEST(Rectangle, OutlineWithThePenInsideWithTheBrush) {
  Canvas canvas({8, 6});
  const HDC dc = canvas.screen_dc();
  use(dc, CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), CreateSolidBrush(RGB(0, 0, 255)));
  // Columns 1..5 and rows 1..4: right (6) and bottom (5) are not covered.
  EXPECT_EQ(Rectangle(dc, 1, 1, 6, 5), TRUE);
  EXPECT_EQ(canvas.picture(), (Picture{
                                  "........",
                                  ".rrrrr..",
                                  ".rbbbr..",
                                  ".rbbbr..",
                                  ".rrrrr..",
                                  "........",
                              }));
}

TEST(Rectangle, HollowBrushLeavesTheInside) {
  Canvas canvas({6, 5}, gdi_test::green);
  const HDC dc = canvas.screen_dc();
  use(dc, HPEN(GetStockObject(WHITE_PEN)), HBRUSH(GetStockObject(NULL_BRUSH)));
  Rectangle(dc, 0, 0, 5, 4);
  EXPECT_EQ(canvas.picture(), (Picture{
                                  "#####g",
                                  "#ggg#g",
                                  "#ggg#g",
                                  "#####g",
                                  "gggggg",
                              }));
}

TEST(Rectangle, NullPenLetsTheBrushFillTheWholeArea) {
  Canvas canvas({5, 4});
  const HDC dc = canvas.screen_dc();
  use(dc, HPEN(GetStockObject(NULL_PEN)), HBRUSH(GetStockObject(WHITE_BRUSH)));
  Rectangle(dc, 1, 1, 4, 3);
  EXPECT_EQ(canvas.picture(), (Picture{".....", ".###.", ".###.", "....."}));
  // Null pen and null brush: nothing at all.
  use(dc, HPEN(GetStockObject(NULL_PEN)), HBRUSH(GetStockObject(NULL_BRUSH)));
  canvas.gdi().take_damage();
  Rectangle(dc, 0, 0, 5, 4);
  EXPECT_TRUE(canvas.gdi().take_damage().empty());
}

TEST(Rectangle, DegenerateAndSwappedCorners) {
  struct Case {
    const char* what;
    std::int16_t l, t, r, b;
    Picture expected;
  };
  const Case cases[] = {
      {"swapped corners are ordered", 4, 3, 1, 0, {".rrr.", ".rgr.", ".rrr.", "....."}},
      {"one pixel wide is a line", 2, 0, 3, 3, {"..r..", "..r..", "..r..", "....."}},
      {"one pixel high is a line", 0, 1, 5, 2, {".....", "rrrrr", ".....", "....."}},
      {"two wide has no inside", 1, 0, 3, 4, {".rr..", ".rr..", ".rr..", ".rr.."}},
      {"one pixel", 3, 3, 4, 4, {".....", ".....", ".....", "...r."}},
      {"no width draws nothing", 2, 0, 2, 4, {".....", ".....", ".....", "....."}},
      {"no height draws nothing", 0, 2, 5, 2, {".....", ".....", ".....", "....."}},
  };
  for (const Case& c : cases) {
    Canvas canvas({5, 4});
    const HDC dc = canvas.screen_dc();
    use(dc, CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), CreateSolidBrush(RGB(0, 255, 0)));
    EXPECT_EQ(Rectangle(dc, c.l, c.t, c.r, c.b), TRUE) << c.what;
    EXPECT_EQ(canvas.picture(), c.expected) << c.what;
  }
}

TEST(Rectangle, ClippedByARegionWithAHole) {
  Canvas canvas({8, 6});
  gdi::Region clip(PixelRect{0, 0, 8, 6});
  clip.subtract(gdi::Region(PixelRect{2, 1, 5, 4}));
  const HDC dc = canvas.gdi().open_dc(0, 0, clip);
  use(dc, HPEN(GetStockObject(WHITE_PEN)), CreateSolidBrush(RGB(0, 0, 255)));
  Rectangle(dc, 0, 0, 8, 6);
  // The frame and the fill, except the 3x3 hole at columns 2..4, rows 1..3.
  EXPECT_EQ(canvas.picture(), (Picture{
                                  "########",
                                  "#b...bb#",
                                  "#b...bb#",
                                  "#b...bb#",
                                  "#bbbbbb#",
                                  "########",
                              }));
  EXPECT_EQ(gdi_test::taken_damage(canvas.gdi()), clip);
}

TEST(Rectangle, OriginOffsetsAndScreenEdgesClip) {
  Canvas canvas({8, 6});
  // A window whose client area starts at screen (3, 2) and is 4x3 pixels.
  const HDC dc = canvas.gdi().open_dc(3, 2, gdi::Region(PixelRect{3, 2, 7, 5}));
  use(dc, HPEN(GetStockObject(WHITE_PEN)), HBRUSH(GetStockObject(NULL_BRUSH)));
  Rectangle(dc, -1, -1, 3, 2);
  // Its outline covers screen columns 2..5 and rows 1..3; the clip keeps the part
  // right of column 2 and below row 1.
  EXPECT_EQ(canvas.picture(), (Picture{
                                  "........",
                                  "........",
                                  ".....#..",
                                  "...###..",
                                  "........",
                                  "........",
                              }));
  // Far outside the screen, with 16-bit extremes: nothing, and no crash.
  const HDC screen = canvas.screen_dc();
  use(screen, HPEN(GetStockObject(WHITE_PEN)), HBRUSH(GetStockObject(WHITE_BRUSH)));
  Rectangle(screen, -32768, -32768, 32767, 32767);
  EXPECT_EQ(canvas.pixel(0, 0), gdi_test::white);  // inside the huge fill
  const HDC far = canvas.gdi().open_dc(30000, 30000, gdi::Region(PixelRect{0, 0, 8, 6}));
  canvas.gdi().take_damage();
  Rectangle(far, 32767, 32767, -32768, -32768);
  EXPECT_FALSE(canvas.gdi().take_damage().empty());
}

TEST(FillRect, FillsWithTheGivenBrushAndNoPen) {
  Canvas canvas({6, 4});
  const HDC dc = canvas.gdi().open_dc(1, 0, gdi::Region(canvas.gdi().screen_rect()));
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT rect{0, 1, 3, 3};
  EXPECT_EQ(FillRect(dc, &rect, blue), 1);
  EXPECT_EQ(canvas.picture(), (Picture{"......", ".bbb..", ".bbb..", "......"}));
  // The DC's own brush and pen are not used or changed.
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
  // Inverted rectangle: empty. Hollow brush: nothing.
  canvas.gdi().take_damage();
  const RECT inverted{3, 3, 0, 0};
  EXPECT_EQ(FillRect(dc, &inverted, blue), 1);
  EXPECT_EQ(FillRect(dc, &rect, HBRUSH(GetStockObject(NULL_BRUSH))), 1);
  EXPECT_TRUE(canvas.gdi().take_damage().empty());
  // Bad arguments.
  EXPECT_EQ(FillRect(dc, nullptr, blue), 0);
  EXPECT_EQ(FillRect(HDC(), &rect, blue), 0);
  DeleteObject(blue);
  EXPECT_EQ(FillRect(dc, &rect, blue), 0);
  EXPECT_EQ(FillRect(dc, &rect, HBRUSH(GetStockObject(BLACK_PEN))), 0);
}

TEST(Damage, EveryWriteAddsItsAreaAndTakingClearsIt) {
  Canvas canvas({16, 8});
  gdi::Gdi& g = canvas.gdi();
  EXPECT_TRUE(g.take_damage().empty());  // the initial picture is no damage
  const HDC dc = canvas.screen_dc();
  use(dc, HPEN(GetStockObject(WHITE_PEN)), HBRUSH(GetStockObject(NULL_BRUSH)));
  Rectangle(dc, 2, 2, 6, 6);
  gdi::Region outline(PixelRect{2, 2, 6, 6});
  outline.subtract(gdi::Region(PixelRect{3, 3, 5, 5}));
  EXPECT_EQ(gdi_test::taken_damage(g), outline);
  EXPECT_TRUE(g.take_damage().empty());
  BitBlt(dc, 10, 0, 4, 3, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(gdi_test::taken_damage(g), gdi::Region(PixelRect{10, 0, 14, 3}));
}

TEST(Screen, StartsFromTheBackendPictureWithoutAlpha) {
  std::vector<std::uint32_t> desktop = gdi_test::numbered({4, 3});
  desktop[5] |= 0xFF000000u;
  Canvas canvas({4, 3}, desktop);
  const PixelView view = canvas.gdi().screen_view();
  EXPECT_EQ(view.width, 4);
  EXPECT_EQ(view.height, 3);
  EXPECT_EQ(view.stride, 4);
  EXPECT_EQ(view.pixels[5], gdi_test::at(1, 1));
  EXPECT_EQ(canvas.pixel(3, 2), gdi_test::at(3, 2));
  EXPECT_EQ(canvas.pixel(4, 2), 0u);  // outside
}

TEST(Screen, KeepsThePictureAtEverySize) {
  // A picture with alpha all over it, on a screen too small for huge pages and on one
  // whose memory turns into huge pages as the damage is taken.
  const auto original = [](std::size_t i) { return static_cast<std::uint32_t>(i * 2654435761u); };
  for (const ScreenSize size : {ScreenSize{4, 3}, ScreenSize{1920, 1080}}) {
    const std::size_t pixels = static_cast<std::size_t>(size.width) * size.height;
    std::vector<std::uint32_t> picture(pixels);
    for (std::size_t i = 0; i < pixels; ++i) picture[i] = original(i);
    Canvas canvas(size, std::move(picture));
    for (int take = 0; take < 8; ++take) canvas.gdi().take_damage();
    const PixelView view = canvas.gdi().screen_view();
    ASSERT_EQ(view.stride, size.width);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < pixels; ++i)
      if (view.pixels[i] != (original(i) & 0x00FFFFFFu)) ++wrong;
    EXPECT_EQ(wrong, 0u) << size.width << "x" << size.height;
  }
}

}  // namespace
