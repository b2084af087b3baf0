// BitBlt: overlapping copies, clipping of destination and source, extents, pattern.
#include <gtest/gtest.h>

#include "platform/gdi/raster_op.h"
#include "tests/gdi/canvas.h"

namespace {

using namespace win;
using gdi_test::at;
using gdi_test::Canvas;
using gdi_test::numbered;

constexpr ScreenSize size{10, 7};

// What a blit must give: every destination pixel inside `clip` whose source lies on
// the screen is combined from the picture as it was before the call, as if the whole
// source had been read first.
std::vector<std::uint32_t> reference(const std::vector<std::uint32_t>& before,
                                     const gdi::Region& clip, PixelRect target, int source_x,
                                     int source_y, DWORD rop, std::uint32_t pattern) {
  std::vector<std::uint32_t> after = before;
  const gdi::RopPlan plan(gdi::RasterOp::from_code(rop), pattern);
  for (int y = target.top; y < target.bottom; ++y)
    for (int x = target.left; x < target.right; ++x) {
      const int sx = x - target.left + source_x, sy = y - target.top + source_y;
      if (!clip.contains(x, y) || sx < 0 || sy < 0 || sx >= size.width || sy >= size.height)
        continue;
      std::uint32_t d = before[static_cast<std::size_t>(y * size.width + x)];
      const std::uint32_t s = before[static_cast<std::size_t>(sy * size.width + sx)];
      plan.combine(&d, &s, 1, false);
      after[static_cast<std::size_t>(y * size.width + x)] = d;
    }
  return after;
}

std::vector<std::uint32_t> screen(Canvas& canvas) {
  const PixelView view = canvas.gdi().screen_view();
  return {view.pixels, view.pixels + static_cast<std::size_t>(view.width) * view.height};
}

TEST(BitBlt, OverlappingCopiesReadTheWholeSourceFirst) {
  // A clip with a hole splits every row into bands and spans, so that the order of
  // rows, of spans within a row and of pixels within a span all matter.
  gdi::Region holed(PixelRect{0, 0, size.width, size.height});
  holed.subtract(gdi::Region(PixelRect{4, 2, 6, 4}));
  const gdi::Region full(PixelRect{0, 0, size.width, size.height});
  struct Move {
    const char* what;
    int dx, dy;
  };
  const Move moves[] = {{"right", 2, 0}, {"left", -2, 0},     {"down", 0, 2},
                        {"up", 0, -2},   {"down-right", 1, 1}, {"up-left", -1, -1},
                        {"down-left", -3, 1}, {"up-right", 3, -1}, {"on itself", 0, 0}};
  for (const DWORD rop : {SRCCOPY, SRCINVERT, SRCAND, 0x00B80000u /* general path */})
    for (const gdi::Region* clip : {&full, static_cast<const gdi::Region*>(&holed)})
      for (const Move& m : moves) {
        Canvas canvas(size, numbered(size, 0x11));
        const HDC dc = canvas.gdi().open_dc(0, 0, *clip);
        SelectObject(dc, CreateSolidBrush(RGB(0x55, 0xAA, 0x0F)));
        const std::vector<std::uint32_t> before = screen(canvas);
        // A 6x4 block from (2, 2) moved by (dx, dy).
        const PixelRect target{2 + m.dx, 2 + m.dy, 8 + m.dx, 6 + m.dy};
        ASSERT_EQ(BitBlt(dc, std::int16_t(target.left), std::int16_t(target.top), 6, 4, dc, 2,
                         2, rop),
                  TRUE);
        EXPECT_EQ(screen(canvas), reference(before, *clip, target, 2, 2, rop, 0x55AA0F))
            << m.what << " rop " << std::hex << rop << (clip == &holed ? " holed" : "");
      }
}

TEST(BitBlt, PushDownShiftsThePictureAndLeavesTheTop) {
  // The push effect's step: rows 0..4 move down by 2, their last rows leave the screen.
  Canvas canvas(size, numbered(size));
  const HDC dc = canvas.screen_dc();
  BitBlt(dc, 0, 2, size.width, size.height - 2, dc, 0, 0, SRCCOPY);
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      ASSERT_EQ(canvas.pixel(x, y), at(x, y < 2 ? y : y - 2)) << x << "," << y;
}

TEST(BitBlt, SourceOffTheScreenClipsTheOperation) {
  Canvas canvas(size, numbered(size));
  const HDC dc = canvas.screen_dc();
  // Source columns -2..3 of rows 0..1: only destination columns 7..9 have a source.
  BitBlt(dc, 5, 4, 6, 2, dc, -2, 0, SRCCOPY);
  for (int x = 0; x < size.width; ++x) {
    const bool copied = x >= 7;
    EXPECT_EQ(canvas.pixel(x, 4), copied ? at(x - 7, 0) : at(x, 4)) << x;
    EXPECT_EQ(canvas.pixel(x, 5), copied ? at(x - 7, 1) : at(x, 5)) << x;
  }
  // A source wholly below the screen copies nothing.
  canvas.gdi().take_damage();
  EXPECT_EQ(BitBlt(dc, 0, 0, 4, 4, dc, 0, 30000, SRCCOPY), TRUE);
  EXPECT_TRUE(canvas.gdi().take_damage().empty());
}

TEST(BitBlt, SourceDcOriginCountsButNotItsClip) {
  Canvas canvas(size, numbered(size));
  // The source DC's window sits at (5, 3) and may draw on nothing.
  const HDC source = canvas.gdi().open_dc(5, 3, gdi::Region());
  const HDC destination = canvas.screen_dc();
  BitBlt(destination, 0, 0, 2, 1, source, 1, 1, SRCCOPY);
  EXPECT_EQ(canvas.pixel(0, 0), at(6, 4));
  EXPECT_EQ(canvas.pixel(1, 0), at(7, 4));
}

TEST(BitBlt, ZeroOrNegativeExtentsMoveNothing) {
  Canvas canvas(size, numbered(size));
  const HDC dc = canvas.screen_dc();
  for (const auto& [w, h] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{-4, 3},
                            std::pair{3, -4}, std::pair{-32768, -32768}}) {
    EXPECT_EQ(BitBlt(dc, 1, 1, std::int16_t(w), std::int16_t(h), dc, 0, 0, SRCCOPY), TRUE);
    EXPECT_TRUE(canvas.gdi().take_damage().empty()) << w << "x" << h;
  }
  EXPECT_EQ(screen(canvas), numbered(size));
}

TEST(BitBlt, PatternOperationsUseTheSelectedBrush) {
  Canvas canvas({4, 2}, gdi_test::black);
  const HDC dc = canvas.screen_dc();
  // PATCOPY needs no source DC; the fresh DC's brush is white.
  EXPECT_EQ(BitBlt(dc, 0, 0, 2, 1, HDC(), 0, 0, PATCOPY), TRUE);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  BitBlt(dc, 2, 0, 2, 2, HDC(), 0, 0, PATCOPY);
  BitBlt(dc, 0, 1, 1, 1, HDC(), 0, 0, WHITENESS);
  EXPECT_EQ(canvas.picture({{0x808080, 'x'}}),
            (gdi_test::Picture{"##xx", "#.xx"}));
  // A hollow brush has no pattern: operations that use one paint nothing.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  canvas.gdi().take_damage();
  EXPECT_EQ(BitBlt(dc, 0, 0, 4, 2, HDC(), 0, 0, PATCOPY), TRUE);
  EXPECT_EQ(BitBlt(dc, 0, 0, 2, 2, dc, 2, 0, MERGECOPY), TRUE);
  EXPECT_TRUE(canvas.gdi().take_damage().empty());
  // BLACKNESS needs no brush.
  BitBlt(dc, 0, 0, 1, 1, HDC(), 0, 0, BLACKNESS);
  EXPECT_EQ(canvas.pixel(0, 0), gdi_test::black);
}

TEST(BitBlt, BadDcsAreRefused) {
  Canvas canvas(size, numbered(size));
  const HDC dc = canvas.screen_dc();
  EXPECT_EQ(BitBlt(HDC(), 0, 0, 2, 2, dc, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(BitBlt(dc, 0, 0, 2, 2, HDC(), 0, 0, SRCCOPY), FALSE);  // SRCCOPY needs a source
  EXPECT_EQ(screen(canvas), numbered(size));
}

}  // namespace
