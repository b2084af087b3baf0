// The X errors of drawable reads on a thread of their own, beside another connection
// whose errors belong to someone else (as SDL's do while the desktop is grabbed):
// each side sees its own errors only, and a handler installed over the reads' stays.
// Runs on the X display named by DISPLAY (reads_test.sh starts one).
// Before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <optional>
#include <thread>
#include <vector>

#include "host/x11/ximage_pixels.h"

namespace {

using host::x11::read_drawable;
using host::x11::ReadErrors;

Display* others_display = nullptr;
int others_errors = 0;
int others_handler(Display* display, XErrorEvent*) {
  if (display == others_display) ++others_errors;
  return 0;
}

// Another handler put over the reads' one while they run, which hands on what is not
// its own, as SDL's does.
XErrorHandler below = nullptr;
int over_errors = 0;
int over_handler(Display* display, XErrorEvent* event) {
  ++over_errors;
  return below(display, event);
}

// An error on `display`: a window that does not exist.
void provoke(Display* display) {
  XMapWindow(display, 0x3fffffff);
  XSync(display, False);
}

std::optional<std::vector<std::uint32_t>> read_on_thread(const win::PixelRect& area) {
  std::optional<std::vector<std::uint32_t>> pixels;
  std::thread reader([&] {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const int screen = DefaultScreen(display);
    pixels = read_drawable(display, RootWindow(display, screen), DefaultVisual(display, screen), area);
    XCloseDisplay(display);
  });
  reader.join();
  return pixels;
}

class ReadErrorsTest : public testing::Test {
 protected:
  void SetUp() override {
    others_display = XOpenDisplay(nullptr);
    ASSERT_NE(others_display, nullptr) << "no X display";
    others_errors = 0;
    over_errors = 0;
    XSetErrorHandler(others_handler);
  }
  void TearDown() override {
    XSetErrorHandler(nullptr);
    XCloseDisplay(others_display);
  }
};

TEST_F(ReadErrorsTest, EachConnectionsErrorsGoWhereTheyBelong) {
  const int width = DisplayWidth(others_display, DefaultScreen(others_display));
  {
    const ReadErrors errors;
    // The read's own error (an area outside the root window) ends the read, unseen
    // by the other handler.
    EXPECT_FALSE(read_on_thread({width - 10, 0, width + 10, 10}));
    EXPECT_EQ(others_errors, 0);
    // The other connection's error reaches its handler.
    provoke(others_display);
    EXPECT_EQ(others_errors, 1);
    const auto pixels = read_on_thread({0, 0, 16, 8});
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->size(), 16u * 8u);
  }
  // Gone with the last ReadErrors: the other handler is back alone.
  provoke(others_display);
  EXPECT_EQ(others_errors, 2);
  EXPECT_EQ(XSetErrorHandler(others_handler), others_handler);
}

// Last: the reads' handler, once kept behind another, stays so for the process.
TEST_F(ReadErrorsTest, AHandlerInstalledOverTheReadsStays) {
  {
    const ReadErrors errors;
    below = XSetErrorHandler(over_handler);
    EXPECT_FALSE(read_on_thread({-10, -10, 10, 10}));
  }
  // The handler on top is kept, and what it hands on still reaches the other handler.
  provoke(others_display);
  EXPECT_EQ(over_errors, 2);  // the read's and the other connection's
  EXPECT_EQ(others_errors, 1);
  EXPECT_EQ(XSetErrorHandler(others_handler), over_handler);
}

}  // namespace
