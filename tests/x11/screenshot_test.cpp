// Where a framework's desktop picture goes in the saver's window: the part under the
// window when the picture is the larger, centred when it is the smaller, per axis.
// Before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include "host/x11/screenshot.h"

namespace {

using host::x11::place_screenshot;

TEST(Screenshot, PlacementPerAxis) {
  struct Case {
    int origin_x, origin_y;
    win::ScreenSize window, picture;
    win::PixelRect from;
    int to_x, to_y;
  };
  const Case cases[] = {
      // The whole desktop's picture, a monitor's window at 1280,0: its part.
      {1280, 0, {1024, 768}, {2304, 1024}, {1280, 0, 2304, 768}, 0, 0},
      // The window's own picture: all of it.
      {1280, 0, {1024, 768}, {1024, 768}, {0, 0, 1024, 768}, 0, 0},
      // A smaller picture (taken before the window grew): centred.
      {0, 0, {800, 600}, {400, 300}, {0, 0, 400, 300}, 200, 150},
      // A window partly off the desktop: only the part on it, in its place.
      {-100, 500, {400, 300}, {1920, 1080}, {0, 500, 300, 800}, 100, 0},
      // Wider but lower: cut across, centred down.
      {0, 0, {200, 600}, {1000, 100}, {0, 0, 200, 100}, 0, 250},
  };
  for (const Case& c : cases) {
    const auto placed = place_screenshot(c.origin_x, c.origin_y, c.window, c.picture);
    EXPECT_EQ(placed.from.left, c.from.left);
    EXPECT_EQ(placed.from.top, c.from.top);
    EXPECT_EQ(placed.from.right, c.from.right);
    EXPECT_EQ(placed.from.bottom, c.from.bottom);
    EXPECT_EQ(placed.to_x, c.to_x);
    EXPECT_EQ(placed.to_y, c.to_y);
  }
}

}  // namespace
