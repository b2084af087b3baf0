// The placement of the screen in the window and the mapping of pointer positions.
#include "host/sdl/viewport.h"

#include <gtest/gtest.h>

namespace host::sdl {
namespace {

struct Placement {
  win::ScreenSize screen;
  int window_width, window_height;
  win::PixelRect area;
};

TEST(Viewport, KeepsTheAspectRatioBetweenBlackBars) {
  const Placement cases[] = {
      {{1920, 1080}, 1920, 1080, {0, 0, 1920, 1080}},     // the display itself
      {{640, 480}, 1920, 1080, {240, 0, 1680, 1080}},     // 4:3 on 16:9: bars left, right
      {{1920, 1080}, 1280, 1024, {0, 152, 1280, 872}},    // 16:9 on 5:4: bars above, below
      {{320, 200}, 1280, 800, {0, 0, 1280, 800}},         // exactly 4 times
      {{3840, 2160}, 1920, 1080, {0, 0, 1920, 1080}},     // shrunk to half
      {{640, 480}, 641, 480, {0, 0, 640, 480}},           // an odd column stays black
  };
  for (const Placement& c : cases) {
    const Viewport viewport(c.screen, c.window_width, c.window_height);
    const win::PixelRect area = viewport.area();
    EXPECT_EQ(area.left, c.area.left) << c.screen.width << "x" << c.screen.height;
    EXPECT_EQ(area.top, c.area.top) << c.screen.width << "x" << c.screen.height;
    EXPECT_EQ(area.right, c.area.right) << c.screen.width << "x" << c.screen.height;
    EXPECT_EQ(area.bottom, c.area.bottom) << c.screen.width << "x" << c.screen.height;
  }
}

// Warping the pointer to a screen pixel and reading it back must give the same pixel,
// or the wake-up test would see a movement that the program did not make.
TEST(Viewport, PointerRoundTripIsExactWhenScaledUp) {
  const Viewport viewports[] = {
      Viewport({640, 480}, 1920, 1080),  // 2.25 times, not whole
      Viewport({800, 600}, 1024, 768),   // 1.28 times
      Viewport({1920, 1080}, 1920, 1080),
  };
  for (const Viewport& viewport : viewports) {
    const win::ScreenSize screen = viewport.screen();
    for (int y = 0; y < screen.height; y += 7) {
      for (int x = 0; x < screen.width; x += 3) {
        int wx = x, wy = y;
        viewport.to_window(wx, wy);
        viewport.to_screen(wx, wy);
        ASSERT_EQ(wx, x);
        ASSERT_EQ(wy, y);
      }
    }
  }
}

TEST(Viewport, PointerOnABarMapsToTheNearestEdge) {
  const Viewport viewport({640, 480}, 1920, 1080);
  int x = 10, y = 500;  // on the left bar
  viewport.to_screen(x, y);
  EXPECT_EQ(x, 0);
  x = 1919;
  y = 1079;  // on the right bar, bottom row
  viewport.to_screen(x, y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
}

// Neighbouring damaged rectangles must cover neighbouring window pixels without a gap
// (a stale line would stay on the display) and every window pixel of the area once.
TEST(Viewport, AdjacentRectanglesCoverAdjacentWindowPixels) {
  const Viewport viewport({640, 480}, 1920, 1080);
  for (int split = 1; split < 640; split += 13) {
    const win::PixelRect left = viewport.to_window(win::PixelRect{0, 0, split, 480});
    const win::PixelRect right = viewport.to_window(win::PixelRect{split, 0, 640, 480});
    ASSERT_EQ(left.right, right.left) << split;
    ASSERT_EQ(left.left, viewport.area().left);
    ASSERT_EQ(right.right, viewport.area().right);
    // Every window column of the left part shows a screen column left of the split.
    ASSERT_LT(viewport.source_column(left.right - 1), split);
    ASSERT_EQ(viewport.source_column(right.left), split);
  }
}

TEST(Viewport, OnePixelCoversItsWholeScaledBlock) {
  const Viewport viewport({320, 200}, 1280, 800);
  const win::PixelRect one = viewport.to_window(win::PixelRect{10, 20, 11, 21});
  EXPECT_EQ(one.left, 40);
  EXPECT_EQ(one.top, 80);
  EXPECT_EQ(one.right, 44);
  EXPECT_EQ(one.bottom, 84);
}

}  // namespace
}  // namespace host::sdl
