// The desktop read into memory shared with the X server: the same pixels as the read
// into memory of the program's own, across several bands of rows and from an odd
// corner, and nothing for an area the root window does not hold.
// Runs on the X display named by DISPLAY (reads_test.sh starts one).
// Before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstring>
#include <optional>
#include <vector>

#include "host/x11/shared_memory.h"
#include "host/x11/ximage_pixels.h"

namespace {

using host::x11::read_drawable;
using host::x11::read_drawable_shared;

int ignore_errors(Display*, XErrorEvent*) { return 0; }

std::uint32_t colour(int i) {
  return static_cast<std::uint32_t>(((i * 5) & 0xFF) << 16 | ((255 - i * 3) & 0xFF) << 8 | ((i * 7) & 0xFF));
}

TEST(SharedRead, GivesThePixelsOfTheCopyingRead) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "no X display";
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);
  // Small patches of many colours all over the screen, so that a row or a band in the
  // wrong place shows.
  const GC gc = XCreateGC(display, root, 0, nullptr);
  for (int i = 0; i < 60; ++i) {
    XSetForeground(display, gc, colour(i));
    XFillRectangle(display, root, gc, (i * 37) % width, (i * 29) % height, 23, 11);
  }
  XSync(display, False);

  const win::PixelRect area{3, 5, width - 7, height - 2};
  const int area_width = area.right - area.left;
  const std::optional<std::vector<std::uint32_t>> own = read_drawable(display, root, visual, area);
  const std::shared_ptr<host::x11::SharedMemory> shared =
      read_drawable_shared(display, root, visual, area);
  ASSERT_TRUE(own);
  ASSERT_TRUE(shared);
  ASSERT_GE(shared->size(), own->size() * 4);
  EXPECT_EQ(std::memcmp(shared->pixels(), own->data(), own->size() * 4), 0);
  // Patch 10 lies at (370, 290): its colour, without the server's top byte.
  EXPECT_EQ(shared->pixels()[static_cast<std::size_t>(290 + 4 - area.top) * area_width + 370 + 4 - area.left],
            colour(10));

  // The read's errors are its own; the process's handler only has to let it live, should
  // an earlier test have left none.
  const XErrorHandler previous = XSetErrorHandler(ignore_errors);
  EXPECT_EQ(read_drawable_shared(display, root, visual, {width - 10, 0, width + 10, 10}), nullptr);
  XSetErrorHandler(previous);
  XFreeGC(display, gc);
  XCloseDisplay(display);
}

}  // namespace
