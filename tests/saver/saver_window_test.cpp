// SCREENSAVERPROC: creation, ticks, the first erase, destruction; and the saver window
// as CreateSaverWindow makes it.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "program/saver/animation.h"
#include "program/saver/saver_window.h"
#include "program/settings/settings.h"
#include "program/shell/create_saver_window.h"
#include "program/shell/wake.h"
#include "tests/saver/saver_fixture.h"

namespace {

// Has to equal the default `desktop` of StartPlatform: tests compare Pixel() with it to tell
// untouched screen from painted screen.
constexpr std::uint32_t desktopColour = 0x00336699;

TEST_F(SaverTest, CreationLoadsSettingsStartsTimer200AndSeeds) {
  // The profile must be written before the window is opened, because opening it is what reads
  // these values.
  WriteControlIni(
      "[Screen Saver.Zemlaro]\nintroType=-3\n"
      "[Screen Saver.Zemlaro Spiegelflug]\nSpeed=250\nxPosition=7\nyPosition=9\n"
      "usedObjects=3\n");
  const win::HWND window = OpenSaverWindow();
  ASSERT_TRUE(window);
  EXPECT_STREQ(SaverTexts.profileFile, "control.ini");
  EXPECT_EQ(SaverSettings.Speed, 250);
  EXPECT_EQ(saverTimer, saverTimerId);
  const auto timers = platform().user().timers();
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].window, window);
  EXPECT_EQ(timers[0].id, saverTimerId);
  // Speed is used directly as the timer interval in milliseconds, so Speed=250 gives a tick every
  // 250 ms.
  EXPECT_EQ(timers[0].interval_ms, 250u);
  EXPECT_EQ(RectangleRing.usedObjects, 3);
  // The first rectangle starts from the configured position: xPosition=7 and yPosition=9 become
  // corner {7, 9} in slot 0.
  EXPECT_EQ(RectangleRing.cornerA[0], (win::POINT{7, 9}));
}

TEST_F(SaverTest, SaverWindowCoversTheScreenTopmostWithoutTitleOrCursor) {
  // A size other than the fixture's default of 640 by 480 shows that the window follows the screen
  // instead of a fixed size.
  StartPlatform(800, 600);
  const win::HWND window = OpenSaverWindow();
  ASSERT_TRUE(window);
  win::RECT rect;
  win::GetWindowRect(window, &rect);
  EXPECT_EQ(rect, (win::RECT{0, 0, 800, 600}));
  win::GetClientRect(window, &rect);
  EXPECT_EQ(rect, (win::RECT{0, 0, 800, 600}));
  EXPECT_EQ(win::GetWindowTextLength(window), 0);
  const auto style = static_cast<win::DWORD>(win::GetWindowLong(window, win::GWL_STYLE));
  EXPECT_EQ(style & (win::WS_POPUP | win::WS_VISIBLE), win::WS_POPUP | win::WS_VISIBLE);
  const auto exStyle = static_cast<win::DWORD>(win::GetWindowLong(window, win::GWL_EXSTYLE));
  EXPECT_NE(exStyle & win::WS_EX_TOPMOST, 0u);
  EXPECT_EQ(platform().user().top_level_windows().front(), window);
  EXPECT_FALSE(platform().user().cursor_shape());
  EXPECT_TRUE(win::IsWindowVisible(window));
}

TEST_F(SaverTest, FirstEraseKeepsTheScreenImageLaterOnesFillBlack) {
  const win::HWND window = OpenSaverWindow();
  ASSERT_TRUE(window);
  // Showing the window made its first erase: nothing painted.
  EXPECT_EQ(firstEraseDone, 1);
  EXPECT_EQ(Pixel(0, 0), desktopColour);
  EXPECT_EQ(Pixel(639, 479), desktopColour);

  // TRUE asks for the background to be erased with the next paint, and UpdateWindow forces that
  // paint at once, so the pixels can be read without pumping messages.
  win::InvalidateRect(window, nullptr, win::TRUE);
  win::UpdateWindow(window);
  EXPECT_EQ(Pixel(0, 0), 0u);
  EXPECT_EQ(Pixel(320, 240), 0u);
  EXPECT_EQ(Pixel(639, 479), 0u);

  // Answered 0 in both cases.
  const win::HDC dc = win::GetDC(window);
  // Setting the flag back to 0 sends the next erase down the first-time path again; the one after
  // it takes the black fill, so the two identical messages test both answers.
  firstEraseDone = 0;
  EXPECT_EQ(win::SendMessage(window, win::WM_ERASEBKGND, static_cast<win::WORD>(dc), 0), 0);
  EXPECT_EQ(win::SendMessage(window, win::WM_ERASEBKGND, static_cast<win::WORD>(dc), 0), 0);
  win::ReleaseDC(window, dc);
}

TEST_F(SaverTest, WithoutIntroTheFirstTickDrawsOverTheScreenImage) {
  const win::HWND window = OpenSaverWindow();
  ASSERT_TRUE(window);
  Tick();
  EXPECT_EQ(RectangleRing.drawn, 1);
  EXPECT_EQ(RectangleRing.current, 1);
  // Away from the rectangles the desktop still shows.
  int desktopPixels = 0;
  // Samples the row at x = 0, 7, up to 637, which is 92 pixels. More than 80 must still show the
  // desktop, so the outlines may cover at most 11 of them.
  for (int x = 0; x < 640; x += 7) desktopPixels += Pixel(x, 240) == desktopColour ? 1 : 0;
  EXPECT_GT(desktopPixels, 80);
}

TEST_F(SaverTest, IntroTicksRunNoAnimationStep) {
  // introType -2: black at once. Tick 1 is the intro's (the screen turns black), tick 2
  // is animation step 1.
  WriteControlIni("[Screen Saver.Zemlaro]\nintroType=-2\n");
  const win::HWND window = OpenSaverWindow();
  ASSERT_TRUE(window);
  Tick();
  EXPECT_EQ(RectangleRing.drawn, 0);
  Tick();
  EXPECT_EQ(RectangleRing.drawn, 1);
}

TEST_F(SaverTest, EveryTickGivesBackDcsPensBrushesAndTheCursorCount) {
  WriteControlIni("[Screen Saver.Zemlaro]\nintroType=5\n");  // push right, then the rectangles
  const win::HWND window = OpenSaverWindow();
  ASSERT_TRUE(window);
  // The baseline is taken after the window exists, so whatever creation keeps for the whole run is
  // part of it and only what a tick leaves behind shows up as a difference.
  const win::gdi::LiveObjects before = platform().gdi().live_objects();
  const std::int16_t cursorCount = platform().user().cursor_show_count();
  for (int i = 0; i < 120; ++i) {
    Tick();
    // ASSERT ends the test at the first tick that differs, so the number in the message is the
    // tick that kept something.
    ASSERT_EQ(platform().gdi().live_objects(), before) << "after tick " << i + 1;
    ASSERT_EQ(platform().user().cursor_show_count(), cursorCount) << "after tick " << i + 1;
  }
  // Without this check the loop could pass on intro ticks alone, leaving the pens and brushes of
  // the animation untested.
  EXPECT_GT(RectangleRing.drawn, 0) << "the animation ran after the intro";
}

TEST_F(SaverTest, WithoutTimerNothingTicksAndDestroyStillEndsTheLoop) {
  // Loading and creating are separate steps here so that the timer fault can be armed between
  // them.
  LoadModule();
  platform().faults().fail_next(win::Service::SetTimer, 1);
  // A refused timer does not fail creation: the result is still 1, and saverTimer stays 0 to
  // record that there is no timer to stop.
  ASSERT_EQ(CreateSaverWindow(moduleInstance, win::HINSTANCE()), 1);
  EXPECT_EQ(saverTimer, 0);
  EXPECT_TRUE(platform().user().timers().empty());
  win::DestroyWindow(saverWindow);
  win::MSG message;
  // No message loop runs in this test, so the quit message is taken from the queue directly. Using
  // WM_QUIT as both ends of the filter passes over other messages, and its wParam is the exit
  // code.
  ASSERT_TRUE(win::PeekMessage(&message, win::HWND(), win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE));
  EXPECT_EQ(message.message, win::WM_QUIT);
  EXPECT_EQ(message.wParam, 0);
}

TEST_F(SaverTest, DestroyStopsTheTimerAndPostsQuit) {
  const win::HWND window = OpenSaverWindow();
  ASSERT_TRUE(window);
  ASSERT_EQ(platform().user().timers().size(), 1u);
  win::DestroyWindow(window);
  EXPECT_TRUE(platform().user().timers().empty());
  // WM_QUIT is posted to the thread and belongs to no window, hence the null handle.
  EXPECT_TRUE(Queued(win::HWND(), win::WM_QUIT));
}

TEST_F(SaverTest, CreationFailuresGiveNoWindow) {
  LoadModule();
  // Another copy runs: nothing is registered or created.
  EXPECT_EQ(CreateSaverWindow(moduleInstance, win::HINSTANCE(0x1234)), 0);
  EXPECT_TRUE(platform().user().top_level_windows().empty());
  // Each fault is armed right before the call it is meant for, so that a result of 0 can be put
  // down to one cause.
  platform().faults().fail_next(win::Service::RegisterClass, 1);
  EXPECT_EQ(CreateSaverWindow(moduleInstance, win::HINSTANCE()), 0);
  platform().faults().fail_next(win::Service::CreateWindowEx, 1);
  EXPECT_EQ(CreateSaverWindow(moduleInstance, win::HINSTANCE()), 0);
  EXPECT_FALSE(saverWindow);
}

}  // namespace
