// What GetMessage tells the host before it waits: the damage, only when there is some,
// and the cursor overlay, only when it changed; and SetCursorPos's pointer warp.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/user/user.h"
#include "platform/win.h"
#include "tests/temporary_folder.h"

namespace user_test {
namespace {

using namespace win;

// The headless backend with a record of the calls that the platform makes on it.
class RecordingBackend final : public Backend {
 public:
  RecordingBackend()
      : inner_({80, 60}, std::vector<std::uint32_t>(80 * 60, 0x123456), 0, {}) {}

  ScreenSize screen_size() const override { return inner_.screen_size(); }
  std::vector<std::uint32_t> take_initial_screen() override {
    return inner_.take_initial_screen();
  }
  std::uint32_t now_ms() override { return inner_.now_ms(); }
  std::int64_t calendar_seconds() override { return inner_.calendar_seconds(); }
  WaitOutcome wait_input(std::optional<std::uint32_t> deadline, InputEvent& out) override {
    if (deadline && *deadline > inner_.now_ms()) ++waits;
    return inner_.wait_input(deadline, out);
  }
  void present(const PixelView&, std::span<const PixelRect> damage,
               std::span<const SolidFill>) override {
    presented.emplace_back(damage.begin(), damage.end());
  }
  void cursor_changed(const CursorState& cursor) override { cursors.push_back(cursor); }
  void warp_cursor(int x, int y) override { warps.push_back({x, y}); }
  bool stop_requested() override { return inner_.stop_requested(); }

  std::vector<std::vector<PixelRect>> presented;
  std::vector<CursorState> cursors;
  std::vector<std::pair<int, int>> warps;
  int waits = 0;

 private:
  host::HeadlessBackend inner_;
};

LRESULT plain_procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(Presenting, DamageAndCursorReachTheHostOnlyWhenTheyChanged) {
  TemporaryFolder windows_dir;
  RecordingBackend backend;
  Platform platform(backend, {windows_dir.path()});
  platform.gdi().take_damage();
  WNDCLASS wc;
  wc.lpfnWndProc = &plain_procedure;
  wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "Painted";
  RegisterClass(&wc);
  const HWND w = CreateWindow("Painted", "", WS_POPUP | WS_VISIBLE, 10, 10, 20, 20, {}, {}, {}, 0);
  SetTimer(w, 1, 50, nullptr);

  MSG m;
  ASSERT_TRUE(GetMessage(&m, {}, 0, 0));  // WM_PAINT, no waiting
  EXPECT_EQ(m.message, WM_PAINT);
  DispatchMessage(&m);
  EXPECT_TRUE(backend.presented.empty());
  ASSERT_TRUE(GetMessage(&m, {}, 0, 0));  // the timer, after one wait
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(backend.waits, 1);
  ASSERT_EQ(backend.presented.size(), 1u);
  ASSERT_EQ(backend.presented[0].size(), 1u);
  const PixelRect painted = backend.presented[0][0];
  EXPECT_EQ(painted.left, 10);
  EXPECT_EQ(painted.bottom, 30);
  // The arrow shows at the centre of the screen from the start.
  ASSERT_EQ(backend.cursors.size(), 1u);
  EXPECT_TRUE(backend.cursors[0].visible);
  EXPECT_EQ(backend.cursors[0].x, 40);

  ASSERT_TRUE(GetMessage(&m, {}, 0, 0));  // nothing changed: nothing presented
  EXPECT_EQ(backend.presented.size(), 1u);
  EXPECT_EQ(backend.cursors.size(), 1u);

  ShowCursor(FALSE);
  SetCursorPos(100, 5);
  EXPECT_EQ(backend.warps, (std::vector<std::pair<int, int>>{{79, 5}}));
  while (GetMessage(&m, {}, 0, 0) && m.message != WM_TIMER) DispatchMessage(&m);
  ASSERT_EQ(backend.cursors.size(), 2u);
  EXPECT_FALSE(backend.cursors[1].visible);
  EXPECT_EQ(backend.cursors[1].x, 79);
}

}  // namespace
}  // namespace user_test
