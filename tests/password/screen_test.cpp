// What the screen shows around the prompt: the animation goes on behind it without ever
// drawing over it, and what the prompt and its notice covered is black once they close.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "program/shell/wake.h"
#include "tests/password/password_fixture.h"

namespace {

constexpr std::uint32_t desktopColour = 0x00336699;  // the fixture's plain desktop
constexpr std::uint32_t black = 0x00000000;

// The pixels inside any of the rectangles, row by row.
std::vector<std::uint32_t> PixelsOf(win::Platform& platform, const std::vector<win::RECT>& area) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (std::any_of(area.begin(), area.end(), [&](const win::RECT& r) {
            return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
          }))
        pixels.push_back(platform.gdi().pixel(x, y));
  return pixels;
}

using ScreenTest = PasswordTest;

TEST_F(ScreenTest, AnimationRunsBehindThePromptAndItsAreaIsBlackAfterwards) {
  struct Case {
    const char* what;
    const char* script;  // opens the prompt at 500 ms, and the notice if there is one
    bool notice;
  };
  const Case cases[] = {
      {"prompt cancelled", "500 key a\n", false},
      {"wrong password and its notice", "500 key a\n700 text falsch\n800 key return\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Protect("richtig");
    std::vector<win::RECT> covered;  // the prompt's rectangle, and the notice's
    std::vector<std::uint32_t> early;
    bool unchangedWhileUp = false, screenMovedOn = false, checkedAfter = false;
    std::vector<std::uint32_t> elsewhereEarly;
    int closedAtTick = 0;
    const win::RECT elsewhere{0, 0, 640, 120};  // above the dialogs: only animation there
    const auto result = Run(c.script, 80, [&](const win::MSG& m) {
      if (m.message != win::WM_TIMER || m.hwnd != saverWindow) return;
      const win::HWND top = c.notice ? ShownNotice() : ShownPrompt();
      if (top && m.time == 1500) {
        for (const win::HWND d : Dialogs()) {
          win::RECT r;
          win::GetWindowRect(d, &r);
          covered.push_back(r);
        }
        early = PixelsOf(platform(), covered);
        elsewhereEarly = PixelsOf(platform(), {elsewhere});
      }
      if (top && m.time == 4500) {
        unchangedWhileUp = PixelsOf(platform(), covered) == early;
        screenMovedOn = PixelsOf(platform(), {elsewhere}) != elsewhereEarly;
        PressKeyLater(c.notice ? win::VK_RETURN : win::VK_ESCAPE);
      }
      if (!top && !covered.empty() && !checkedAfter && Dialogs().empty()) {
        // The first tick after the dialogs went: the erase came first, then one step.
        checkedAfter = true;
        closedAtTick = ticks_;
        int blackPixels = 0, stale = 0;
        const std::vector<std::uint32_t> after = PixelsOf(platform(), covered);
        for (const std::uint32_t p : after) {
          if (p == black) ++blackPixels;
          if (p == desktopColour || p == 0x00FFFFFF) ++stale;  // the desktop, the dialog face
        }
        EXPECT_EQ(stale, 0) << "desktop or dialog pixels left where the dialogs were";
        EXPECT_GT(blackPixels * 10, int(after.size()) * 9) << "at least 90 % black";
      }
    });
    EXPECT_EQ(result.ending, win::RunResult::Ending::stopped) << result.message;
    ASSERT_EQ(covered.size(), c.notice ? 2u : 1u);
    EXPECT_TRUE(unchangedWhileUp) << "the animation drew over a dialog";
    EXPECT_TRUE(screenMovedOn) << "the animation stopped behind the dialog";
    EXPECT_TRUE(checkedAfter);
    EXPECT_GT(closedAtTick, 45);
  }
}

}  // namespace
