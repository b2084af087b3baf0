// The message queue: order of the sources, WM_QUIT, registered messages, timers on the
// virtual clock, the end of a run that can never get another message, and the stop
// request.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/user/user_fixture.h"

namespace user_test {
namespace {

using namespace win;

// Checks what GetMessage and PeekMessage return, in what order, and how a run ends when nothing
// more can come. Time is virtual: when no message is ready, GetMessage advances the clock to the
// next input event or timer, so the tests can expect exact times without waiting. Most tests
// create a window and pump once to use up its creation messages, then queue their own and take
// them one by one through next. A run that cannot go on leaves GetMessage by a RunInterrupted
// exception.
class MessageTest : public UserTest {
 protected:
  void SetUp() override { register_class("TestWindow"); }
  HWND make_window() { return create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 20, 20}); }
  MSG next() {
    MSG m;
    // GetMessage returns false for WM_QUIT, so a test that expects the quit message has to call it
    // directly.
    EXPECT_TRUE(GetMessage(&m, {}, 0, 0));
    return m;
  }
};

TEST_F(MessageTest, PostedComeBeforeInputInputBeforePaintAndPaintBeforeTimers) {
  const HWND w = make_window();
  pump();
  ASSERT_NE(SetTimer(w, 1, 10, nullptr), 0);
  input(0, key_down('A'));
  input(10, key_down('B'));
  InvalidateRect(w, nullptr, TRUE);
  PostMessage(w, WM_USER, 0, 0);
  EXPECT_EQ(next().message, WM_USER);
  EXPECT_EQ(next().wParam, 'A');
  MSG paint = next();
  EXPECT_EQ(paint.message, WM_PAINT);
  // Dispatching the paint validates the window; without it WM_PAINT would be returned again ahead
  // of the timer.
  DispatchMessage(&paint);
  // At 10 ms the key and the timer are both due: the key comes first.
  const MSG key = next();
  EXPECT_EQ(key.message, WM_KEYDOWN);
  EXPECT_EQ(key.wParam, 'B');
  EXPECT_EQ(key.time, 10u);
  EXPECT_EQ(next().message, WM_TIMER);
  EXPECT_EQ(backend().now_ms(), 10u);
}

TEST_F(MessageTest, GetMessageReturnsZeroWithWmQuitOnceNothingElseIsPosted) {
  const HWND w = make_window();
  // The quit is requested first but delivered last: WM_USER + 1, posted after it, is still
  // returned before WM_QUIT.
  PostQuitMessage(7);
  PostMessage(w, WM_USER + 1, 0, 0);
  EXPECT_EQ(next().message, WM_USER + 1);
  MSG m;
  EXPECT_EQ(GetMessage(&m, {}, 0, 0), FALSE);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7);
}

TEST_F(MessageTest, PeekMessageFiltersByRangeAndWindowAndCanLeaveTheMessage) {
  const HWND a = make_window();
  const HWND b = make_window();
  pump();
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  MSG m;
  // A range of 0 to 0 means no message filter. PM_NOREMOVE leaves WM_USER + 2 queued, the next
  // call takes it by its number, and the one after finds nothing left for b.
  EXPECT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  EXPECT_TRUE(PeekMessage(&m, {}, WM_USER + 2, WM_USER + 2, PM_REMOVE));
  EXPECT_FALSE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
  EXPECT_TRUE(PeekMessage(&m, {}, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_EQ(m.hwnd, a);
  EXPECT_FALSE(PostMessage(HWND(0x1234), WM_USER, 0, 0));
  PostMessage({}, WM_USER + 3, 0, 0);  // to the task: only an unfiltered call takes it
  EXPECT_FALSE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
  EXPECT_TRUE(PeekMessage(&m, {}, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 3);
}

TEST_F(MessageTest, RegisteredMessagesAreTheSameForTheSameNameWithoutCase) {
  const UINT help = RegisterWindowMessage("Screen Saver.Zemlaro Spiegelflug");
  // Registered messages are numbered from 0xC000 up, clear of the WM_USER range.
  EXPECT_GE(help, 0xC000);
  EXPECT_EQ(RegisterWindowMessage("SCREEN SAVER.ZEMLARO SPIEGELFLUG"), help);
  EXPECT_NE(RegisterWindowMessage("Another"), help);
  faults().fail_next(Service::RegisterWindowMessage);
  // The armed fault gives 0 even for a name that is already registered.
  EXPECT_EQ(RegisterWindowMessage("Screen Saver.Zemlaro Spiegelflug"), 0);
  EXPECT_EQ(RegisterWindowMessage(""), 0);
}

TEST_F(MessageTest, ATimerTicksAtEveryMultipleOfItsIntervalOnTheVirtualClock) {
  const HWND w = make_window();
  pump();
  EXPECT_EQ(SetTimer(w, 200, 100, nullptr), 200);
  std::vector<std::uint32_t> ticks;
  for (int i = 0; i < 3; ++i) {
    // Nothing else is queued, so each call moves the clock on to the next tick: 100, 200, then
    // 300.
    const MSG m = next();
    ASSERT_EQ(m.message, WM_TIMER);
    EXPECT_EQ(m.wParam, 200);
    ticks.push_back(backend().now_ms());
  }
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{100, 200, 300}));
  EXPECT_TRUE(KillTimer(w, 200));
  EXPECT_FALSE(KillTimer(w, 200));
  EXPECT_TRUE(user().timers().empty());
}

TEST_F(MessageTest, ALateTimerSkipsToTheNextMultipleInsteadOfPilingUp) {
  const HWND w = make_window();
  pump();
  SetTimer(w, 1, 100, nullptr);
  // A loop that waits for keys only lets the timer fall behind until 350 ms; then one
  // tick comes, and the next at 400.
  input(350, key_down('A'));
  MSG m;
  // The filter admits only keys, so the ticks due at 100, 200 and 300 pass untaken while the clock
  // runs to 350.
  ASSERT_TRUE(GetMessage(&m, {}, WM_KEYDOWN, WM_KEYDOWN));
  EXPECT_EQ(next().message, WM_TIMER);
  EXPECT_EQ(backend().now_ms(), 350u);
  // The schedule keeps to multiples of 100: after the late tick at 350 the next is due at 400, not
  // at 450.
  EXPECT_EQ(next().message, WM_TIMER);
  EXPECT_EQ(backend().now_ms(), 400u);
}

TEST_F(MessageTest, IntervalZeroIsOneMillisecondAndTimerProceduresAreCalledByDispatch) {
  static int calls = 0;
  // The counter is static because the timer procedure cannot capture, and it is reset here so that
  // a repeated run in the same process starts from zero.
  calls = 0;
  const HWND w = make_window();
  pump();
  SetTimer(w, 5, 0, [](HWND, UINT message, UINT id, DWORD) {
    EXPECT_EQ(message, WM_TIMER);
    EXPECT_EQ(id, 5);
    ++calls;
  });
  forget_seen();
  MSG m = next();
  EXPECT_EQ(backend().now_ms(), 1u);
  DispatchMessage(&m);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(take_seen_of({WM_TIMER}).empty());  // the procedure took it, not the window
}

TEST_F(MessageTest, SetTimerFailsWhenTheFaultIsArmedAndForAWindowThatIsGone) {
  const HWND w = make_window();
  faults().fail_next(Service::SetTimer);
  // Zero is the failure value, and the failed call leaves no timer behind.
  EXPECT_EQ(SetTimer(w, 200, 100, nullptr), 0);
  EXPECT_TRUE(user().timers().empty());
  DestroyWindow(w);
  EXPECT_EQ(SetTimer(w, 200, 100, nullptr), 0);
}

TEST_F(MessageTest, DestroyingAWindowKillsItsTimers) {
  const HWND w = make_window();
  SetTimer(w, 1, 10, nullptr);
  DestroyWindow(w);
  EXPECT_TRUE(user().timers().empty());
}

TEST_F(MessageTest, ARunThatCanNeverGetAnotherMessageStalls) {
  make_window();
  pump();
  MSG m;
  try {
    // No timer, input or posted message is left, so waiting could not end; the call throws instead
    // of blocking. Should it return, FAIL reports that.
    GetMessage(&m, {}, 0, 0);
    FAIL() << "GetMessage returned";
  } catch (const RunInterrupted& interrupted) {
    EXPECT_EQ(interrupted.ending, RunResult::Ending::stalled);
    EXPECT_FALSE(interrupted.message.empty());
  }
}

TEST_F(MessageTest, AStopRequestEndsTheRunAtTheNextGetMessage) {
  const HWND w = make_window();
  PostMessage(w, WM_USER, 0, 0);
  backend().request_stop();
  MSG m;
  try {
    // WM_USER is already waiting, yet the stop request wins and the call throws before delivering
    // it.
    GetMessage(&m, {}, 0, 0);
    FAIL() << "GetMessage returned";
  } catch (const RunInterrupted& interrupted) {
    EXPECT_EQ(interrupted.ending, RunResult::Ending::stopped);
  }
}

TEST_F(MessageTest, TheDispatchObserverSeesEveryDispatchedMessageAfterTheProcedure) {
  const HWND w = make_window();
  pump();
  std::vector<UINT> observed;
  user().set_dispatch_observer([&](const MSG& m) {
    // Taking the record also removes it, so the check at the next dispatch cannot pass on an old
    // entry.
    EXPECT_FALSE(take_seen_of({m.message}).empty());  // the procedure already had it
    observed.push_back(m.message);
  });
  PostMessage(w, WM_USER, 0, 0);
  SetTimer(w, 1, 10, nullptr);
  MSG m = next();
  DispatchMessage(&m);
  m = next();
  DispatchMessage(&m);
  EXPECT_EQ(observed, (std::vector<UINT>{WM_USER, WM_TIMER}));
}

// The host counts the saver window's ticks: WM_TIMER of top-level windows, told after
// the procedure has handled it, and only while the window lives on.
TEST_F(MessageTest, TheTickObserverSeesTopLevelTimersAfterTheProcedure) {
  const HWND w = make_window();
  const HWND child = create("TestWindow", WS_CHILD | WS_VISIBLE, {0, 0, 5, 5}, w);
  const HWND doomed = make_window();
  pump();
  forget_seen();
  int ticks = 0;
  platform().set_tick_observer([&] {
    EXPECT_FALSE(take_seen_of({WM_TIMER}).empty());  // the procedure already had it
    ++ticks;
  });
  set_answer([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // The window goes away inside its own WM_TIMER, before the observer would be told of the tick.
    if (hwnd == doomed && message == WM_TIMER) DestroyWindow(doomed);
    return std::nullopt;
  });
  // Dispatches up to the next WM_TIMER (destroying a window paints the one below).
  const auto dispatch_next = [&] {
    for (;;) {
      MSG m = next();
      DispatchMessage(&m);
      // WM_USER ends the loop as well, so that the posted message can be checked by itself; paints
      // in between are dispatched and skipped.
      if (m.message == WM_TIMER || m.message == WM_USER) return m.hwnd;
    }
  };
  PostMessage(w, WM_USER, 0, 0);
  dispatch_next();
  EXPECT_EQ(ticks, 0) << "a posted message is no tick";
  SetTimer(child, 1, 10, nullptr);
  EXPECT_EQ(dispatch_next(), child);
  EXPECT_EQ(ticks, 0) << "a child's timer is no tick";
  // Stops the child's ticks so that the next WM_TIMER can only be that of doomed.
  KillTimer(child, 1);
  SetTimer(doomed, 1, 10, nullptr);
  EXPECT_EQ(dispatch_next(), doomed);
  EXPECT_EQ(ticks, 0) << "a window that its tick destroyed counts no more";
  // The timer of doomed was destroyed with its window, so this one is alone and brings the count
  // to exactly 1.
  SetTimer(w, 1, 10, nullptr);
  EXPECT_EQ(dispatch_next(), w);
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace user_test

namespace user_test {
namespace {

// A saver that covers the screen must not end because one message ran out of memory or
// file descriptors: the message is dropped, said on stderr, and the loop goes on.
TEST_F(MessageTest, AMessageWhoseHandlingRunsOutOfAResourceIsDroppedAndTheLoopGoesOn) {
  const HWND w = make_window();
  pump();
  set_answer([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_USER) throw std::bad_alloc();
    if (message == WM_USER + 1) throw std::system_error(EMFILE, std::generic_category());
    if (message == WM_PAINT) throw std::bad_alloc();
    if (message == WM_USER + 2) throw std::logic_error("not supported");
    return std::nullopt;
  });
  testing::internal::CaptureStderr();
  for (const UINT message : {UINT(WM_USER), UINT(WM_USER + 1)}) {
    PostMessage(w, message, 0, 0);
    const MSG m = next();
    EXPECT_EQ(DispatchMessage(&m), 0);
  }
  // A paint that fails validates the window: no WM_PAINT comes again and again.
  InvalidateRect(w, nullptr, TRUE);
  const MSG paint = next();
  ASSERT_EQ(paint.message, WM_PAINT);
  DispatchMessage(&paint);
  MSG after;
  EXPECT_FALSE(PeekMessage(&after, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("handling a message failed"), std::string::npos) << said;
  // What the platform does not support is no resource fault: it still fails loudly.
  PostMessage(w, WM_USER + 2, 0, 0);
  const MSG unsupported = next();
  EXPECT_THROW(DispatchMessage(&unsupported), std::logic_error);
}

}  // namespace
}  // namespace user_test
