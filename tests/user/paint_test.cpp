// Painting: update regions, the first erase through BeginPaint, DC clipping under
// windows above, and what uncovering a part of the screen repaints.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "tests/user/user_fixture.h"

namespace user_test {
namespace {

using namespace win;

constexpr std::uint32_t red = 0xFF0000;

class PaintTest : public UserTest {
 protected:
  void SetUp() override {
    register_class("Plain");
    register_class("White", 0, {}, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  std::uint32_t pixel(int x, int y) { return platform().gdi().pixel(x, y); }
  // Paints the client area of `w` red through GetDC.
  void fill_red(HWND w) {
    const HDC dc = GetDC(w);
    ASSERT_TRUE(dc);
    const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    RECT client;
    GetClientRect(w, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(w, dc);
  }
};

TEST_F(PaintTest, TheFirstEraseComesThroughBeginPaintOfTheFirstPaint) {
  const HWND w = create("Plain", WS_POPUP | WS_VISIBLE | WS_BORDER, {0, 0, 50, 40});
  EXPECT_TRUE(take_seen_of({WM_ERASEBKGND, WM_PAINT, WM_NCPAINT}).empty());  // nothing is painted at once
  pump();
  expect_sequence(take_seen_of({WM_PAINT, WM_ERASEBKGND, WM_NCPAINT}, w),
                  {
                      {WM_PAINT, How::posted},
                      {WM_NCPAINT, How::sent},
                      {WM_ERASEBKGND, How::sent},
                  });
  pump();  // DefWindowProc's BeginPaint validated the window: no second WM_PAINT
  EXPECT_TRUE(take_seen_of({WM_PAINT}).empty());
}

TEST_F(PaintTest, EraseWithTheClassBrushFillsTheClientAreaAndAClasslessWindowPaintsNothing) {
  create("White", WS_POPUP | WS_VISIBLE, {10, 10, 20, 20});
  create("Plain", WS_POPUP | WS_VISIBLE, {30, 10, 40, 20});
  pump();
  EXPECT_EQ(pixel(10, 10), 0xFFFFFFu);
  EXPECT_EQ(pixel(19, 19), 0xFFFFFFu);
  EXPECT_EQ(pixel(20, 20), desktop_pixel);
  EXPECT_EQ(pixel(35, 15), desktop_pixel);  // the desktop's picture shows through
}

TEST_F(PaintTest, BeginPaintTellsWhetherTheEraseWasDoneAndWhatToPaint) {
  const HWND w = create("Plain", WS_POPUP | WS_VISIBLE, {0, 0, 50, 40});
  pump();
  PAINTSTRUCT ps;
  RECT part{5, 6, 15, 16};
  InvalidateRect(w, &part, TRUE);
  BeginPaint(w, &ps);
  EXPECT_EQ(ps.rcPaint, part);
  EXPECT_TRUE(ps.fErase);  // the class has no brush, so WM_ERASEBKGND answered 0
  EndPaint(w, &ps);
  InvalidateRect(w, nullptr, FALSE);
  forget_seen();
  BeginPaint(w, &ps);
  EXPECT_EQ(ps.rcPaint, (RECT{0, 0, 50, 40}));
  EndPaint(w, &ps);
  EXPECT_TRUE(take_seen_of({WM_ERASEBKGND}).empty());
  EXPECT_EQ(platform().gdi().live_objects().dcs, 0);
}

TEST_F(PaintTest, GetDcIsClippedToWhatIsNotCoveredByAWindowAbove) {
  const HWND below = create("Plain", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  create("Plain", WS_POPUP | WS_VISIBLE, {50, 50, 150, 150}, {}, WS_EX_TOPMOST);
  pump();
  fill_red(below);
  EXPECT_EQ(pixel(10, 10), red);
  EXPECT_EQ(pixel(99, 49), red);
  EXPECT_EQ(pixel(60, 60), desktop_pixel);  // under the topmost window
  EXPECT_EQ(pixel(100, 10), desktop_pixel);  // outside the window
}

TEST_F(PaintTest, TheTopmostBandStaysAboveWindowsActivatedLater) {
  const HWND topmost = create("Plain", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100}, {}, WS_EX_TOPMOST);
  const HWND normal = create("Plain", WS_POPUP | WS_VISIBLE, {50, 50, 150, 150});
  SetActiveWindow(normal);
  EXPECT_EQ(user().top_level_windows(), (std::vector<HWND>{topmost, normal}));
  // A window owned by a topmost window comes above it.
  const HWND owned = create("Plain", WS_POPUP | WS_VISIBLE, {20, 20, 40, 40}, topmost);
  EXPECT_EQ(user().top_level_windows(), (std::vector<HWND>{owned, topmost, normal}));
}

TEST_F(PaintTest, ChildrenAreClippedToTheParentAndExcludedOnlyWithClipChildren) {
  const HWND parent = create("Plain", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  const HWND child = create("Plain", WS_CHILD | WS_VISIBLE, {80, 80, 140, 140}, parent);
  pump();
  fill_red(child);
  EXPECT_EQ(pixel(90, 90), red);
  EXPECT_EQ(pixel(110, 110), desktop_pixel);  // outside the parent

  const HWND clipping = create("Plain", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, {0, 110, 40, 150});
  create("Plain", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, clipping);
  create("Plain", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, parent);
  pump();
  fill_red(clipping);
  fill_red(parent);
  EXPECT_EQ(pixel(5, 115), desktop_pixel);  // the child of the WS_CLIPCHILDREN parent
  EXPECT_EQ(pixel(20, 115), red);
  EXPECT_EQ(pixel(5, 5), red);  // without the style the parent draws over its child
}

TEST_F(PaintTest, HidingMovingAndDestroyingInvalidateWhatIsUncoveredWithErase) {
  const HWND below = create("White", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  const HWND above = create("Plain", WS_POPUP | WS_VISIBLE, {50, 50, 150, 150});
  pump();
  fill_red(below);
  forget_seen();

  ShowWindow(above, SW_HIDE);
  EXPECT_EQ(user().update_region(below),
            gdi::Region(PixelRect{50, 50, 100, 100}));
  pump();
  expect_sequence(take_seen_of({WM_PAINT, WM_ERASEBKGND}, below),
                  {{WM_PAINT, How::posted}, {WM_ERASEBKGND, How::sent}});
  EXPECT_EQ(pixel(60, 60), 0xFFFFFFu);  // erased with the class brush
  EXPECT_EQ(pixel(10, 10), red);        // the rest was not touched

  ShowWindow(above, SW_SHOW);
  pump();
  MoveWindow(above, 70, 70, 100, 100, TRUE);
  EXPECT_EQ(user().update_region(below), gdi::Region(PixelRect{50, 50, 100, 70})
                                             .unite(PixelRect{50, 70, 70, 100}));
  pump();
  DestroyWindow(above);
  EXPECT_EQ(user().update_region(below), gdi::Region(PixelRect{70, 70, 100, 100}));
}

// A picture in which every pixel differs, so that a copy from the wrong place shows.
std::vector<std::uint32_t> patterned_desktop() {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(screen.width) * screen.height);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      pixels[static_cast<std::size_t>(y) * screen.width + x] =
          0x010000u * static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(x);
    }
  }
  return pixels;
}

// With the desktop kept (the configuration's runs), what a hidden, moved or destroyed
// window uncovers outside every other window shows the initial screen again; without it
// (the saver's, whose window covers the screen) it keeps what was drawn there.
class DesktopRepaintTest : public UserTest, public ::testing::WithParamInterface<bool> {
 protected:
  DesktopRepaintTest() : UserTest(patterned_desktop(), GetParam()) {
    register_class("White", 0, {}, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  std::uint32_t pixel(int x, int y) { return platform().gdi().pixel(x, y); }
  // The initial screen's pixel where kept, else the white a window left there.
  std::uint32_t uncovered(int x, int y) {
    return GetParam() ? 0x010000u * static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(x)
                      : 0xFFFFFFu;
  }
};

TEST_P(DesktopRepaintTest, WhatNoWindowCoversShowsTheInitialScreenAgain) {
  const HWND below = create("White", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  const HWND above = create("White", WS_POPUP | WS_VISIBLE, {50, 50, 150, 150});
  const HWND moved = create("White", WS_POPUP | WS_VISIBLE, {160, 10, 190, 40});
  pump();
  ASSERT_EQ(pixel(120, 120), 0xFFFFFFu);

  DestroyWindow(above);
  pump();
  EXPECT_EQ(pixel(60, 60), 0xFFFFFFu);  // below's again, erased with its brush
  EXPECT_EQ(pixel(120, 120), uncovered(120, 120));
  EXPECT_EQ(pixel(149, 51), uncovered(149, 51));

  MoveWindow(moved, 160, 100, 30, 30, TRUE);
  pump();
  EXPECT_EQ(pixel(170, 20), uncovered(170, 20));
  EXPECT_EQ(pixel(170, 110), 0xFFFFFFu);

  ShowWindow(below, SW_HIDE);
  pump();
  EXPECT_EQ(pixel(5, 7), uncovered(5, 7));
  EXPECT_EQ(pixel(99, 99), uncovered(99, 99));
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopRepaintTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Kept" : "NotKept";
                         });

TEST_F(PaintTest, ParentsPaintBeforeChildren) {
  const HWND parent = create("Plain", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  const HWND child = create("Plain", WS_CHILD | WS_VISIBLE, {10, 10, 20, 20}, parent);
  forget_seen();
  InvalidateRect(child, nullptr, TRUE);
  InvalidateRect(parent, nullptr, TRUE);
  pump();
  const std::vector<Seen> paints = take_seen_of({WM_PAINT});
  ASSERT_EQ(paints.size(), 2u);
  EXPECT_EQ(paints[0].hwnd, parent);
  EXPECT_EQ(paints[1].hwnd, child);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndValidateRectCancelsThePaint) {
  const HWND w = create("Plain", WS_POPUP | WS_VISIBLE, {0, 0, 50, 40});
  UpdateWindow(w);
  expect_sequence(take_seen_of({WM_PAINT}, w), {{WM_PAINT, How::sent}});
  InvalidateRect(w, nullptr, TRUE);
  ValidateRect(w, nullptr);
  pump();
  EXPECT_TRUE(take_seen_of({WM_PAINT}).empty());
}

TEST_F(PaintTest, GetDcFailsWhenTheFaultIsArmedAndTheScreenDcCoversEverything) {
  const HWND w = create("Plain", WS_POPUP | WS_VISIBLE, {0, 0, 50, 40});
  faults().fail_next(Service::GetDC);
  EXPECT_FALSE(GetDC(w));
  const HDC screen_dc = GetDC({});
  ASSERT_TRUE(screen_dc);
  RECT all{0, 0, screen.width, screen.height};
  FillRect(screen_dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(ReleaseDC({}, screen_dc), 1);
  EXPECT_EQ(pixel(10, 10), 0u);
  EXPECT_EQ(pixel(screen.width - 1, screen.height - 1), 0u);
  EXPECT_EQ(platform().gdi().live_objects().dcs, 0);
}

}  // namespace
}  // namespace user_test
