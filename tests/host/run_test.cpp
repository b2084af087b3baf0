// The run as the host wires it, with a small program of the test's own: the tick limit
// counts only the WM_TIMER of top-level windows, the recording gets one frame a tick,
// and the exit status is WinMain's result.
#include "host/run.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "platform/win.h"
#include "test_files.h"

namespace {

using namespace win;

// The program's state, process-wide as a Windows program's is; reset by each test.
int top_ticks = 0;
int child_ticks = 0;
int quit_after_ticks = 0;  // 0: never quit by itself
HWND top_window;

LRESULT TickerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && window == top_window) {
    ++top_ticks;
    // A new colour in a new place on every tick, so that every tick changes the screen.
    const HDC dc = GetDC(window);
    const HBRUSH brush = CreateSolidBrush(RGB(BYTE(40 * top_ticks), 200, 0));
    const RECT spot{std::int16_t(20 + 4 * top_ticks), 20, std::int16_t(24 + 4 * top_ticks), 24};
    FillRect(dc, &spot, brush);
    DeleteObject(brush);
    ReleaseDC(window, dc);
    if (top_ticks == quit_after_ticks) PostQuitMessage(5);
    return 0;
  }
  if (message == WM_TIMER) {
    ++child_ticks;
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

std::int16_t TickerMain(HINSTANCE instance, HINSTANCE, LPSTR, std::int16_t) {
  WNDCLASS ticker{};
  ticker.lpfnWndProc = TickerProc;
  ticker.hInstance = instance;
  ticker.lpszClassName = "TickerClass";
  if (RegisterClass(&ticker) == 0) return 90;
  top_window = CreateWindowEx(0, "TickerClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, HWND(),
                              HMENU(), instance, 0);
  const HWND child = CreateWindowEx(0, "TickerClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 8, 8,
                                    top_window, HMENU(), instance, 0);
  if (top_window == HWND() || child == HWND()) return 91;
  // The child ticks five times as often; its ticks must not count.
  SetTimer(top_window, 1, 50, nullptr);
  SetTimer(child, 2, 10, nullptr);
  MSG message;
  while (GetMessage(&message, HWND(), 0, 0)) {
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  return std::int16_t(message.wParam);
}

std::int16_t ReturnAtOnce(HINSTANCE, HINSTANCE, LPSTR commandLine, std::int16_t) {
  return std::string_view(commandLine) == "/x y" ? 7 : 92;
}

ModuleResource module_with(WINMAINPROC winMain) {
  return {"TICKER", "Ticker", 4000, 5000, {}, {}, {}, {}, winMain};
}

class Run : public testing::Test {
 protected:
  void SetUp() override {
    top_ticks = child_ticks = quit_after_ticks = 0;
    top_window = HWND();
    options.headless = true;
    options.screen = ScreenSize{64, 48};
    options.windows_dir = folder.file("windows");
  }
  host_test::TempFolder folder;
  host::Options options;
};

TEST_F(Run, TickLimitCountsTopLevelTicksAndEndsWithStatus0) {
  options.ticks = 4;
  options.record_file = folder.file("run.gif");
  EXPECT_EQ(host::run_program(options, module_with(TickerMain)), 0);
  EXPECT_EQ(top_ticks, 4);
  EXPECT_GE(child_ticks, 15);

  int code = 0;
  GifFileType* gif = DGifOpenFileName(options.record_file.c_str(), &code);
  ASSERT_NE(gif, nullptr) << GifErrorString(code);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK);
  // The desktop, then one frame for each tick, each shown for the 50 ms to the next.
  ASSERT_EQ(gif->ImageCount, 5);
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    EXPECT_EQ(control.DelayTime, 5) << "frame " << i;
  }
  DGifCloseFile(gif, &code);
}

TEST_F(Run, ExitStatusIsWinMainsResult) {
  quit_after_ticks = 3;
  EXPECT_EQ(host::run_program(options, module_with(TickerMain)), 5);
  EXPECT_EQ(top_ticks, 3);

  options.command_line = "/x y";
  EXPECT_EQ(host::run_program(options, module_with(ReturnAtOnce)), 7);
}

TEST_F(Run, UnwritableOutputsEndWithStatus2) {
  quit_after_ticks = 1;
  options.snapshot_file = folder.file("no/such/folder/last.png");
  EXPECT_EQ(host::run_program(options, module_with(TickerMain)), 2);
  EXPECT_EQ(top_ticks, 1) << "the program ran; only the snapshot failed";

  // The recording is created before the program starts, so that a wrong name costs no run.
  top_ticks = 0;
  options.snapshot_file.clear();
  options.record_file = folder.file("no/such/folder/run.gif");
  EXPECT_EQ(host::run_program(options, module_with(TickerMain)), 2);
  EXPECT_EQ(top_ticks, 0);
}

}  // namespace
