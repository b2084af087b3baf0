// Wake-up handling: which input ends the saver, the cursor nudge, the gate while asking
// or closing, and the messages the saver window refuses.
#include <gtest/gtest.h>

#include "platform/user/user.h"
#include "program/shell/wake.h"
#include "tests/saver/saver_fixture.h"

namespace {

using win::SendMessage;

class WakeTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    window_ = OpenSaverWindow();
    ASSERT_TRUE(window_);
  }
  void Protect() {
    WriteControlIni("[Screen Saver.Zemlaro]\nintroType=-3\n"
                    "[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n");
  }
  bool ClosePosted() { return Queued(window_, win::WM_CLOSE); }
  // The password prompt runs its modal loop inside the wake gate; this Escape, due just
  // after the current time, cancels the next one.
  void CancelNextPrompt() {
    win::InputEvent escape;
    escape.kind = win::InputEvent::Kind::key_down;
    escape.virtual_key = win::VK_ESCAPE;
    const std::uint32_t at = backend().now_ms() + 1;
    backend().push_input({at, escape});
    escape.kind = win::InputEvent::Kind::key_up;
    backend().push_input({at, escape});
  }
  win::LRESULT MoveTo(std::int16_t x, std::int16_t y) {
    win::SetCursorPos(x, y);
    return SendMessage(window_, win::WM_MOUSEMOVE, 0, 0);
  }
  win::POINT Cursor() {
    win::POINT p;
    win::GetCursorPos(&p);
    return p;
  }
  win::HWND window_;
};

TEST_F(WakeTest, KeyAndButtonPressesWake) {
  const win::UINT waking[] = {win::WM_KEYDOWN, win::WM_SYSKEYDOWN, win::WM_LBUTTONDOWN,
                              win::WM_RBUTTONDOWN, win::WM_MBUTTONDOWN};
  for (const win::UINT message : waking) {
    SCOPED_TRACE(message);
    wakeInProgress = 0;
    win::MSG drop;
    while (win::PeekMessage(&drop, window_, win::WM_CLOSE, win::WM_CLOSE, win::PM_REMOVE)) {
    }
    SendMessage(window_, message, 0x41, 0);
    EXPECT_TRUE(ClosePosted());
    EXPECT_EQ(wakeInProgress, 1);
  }
}

TEST_F(WakeTest, ReleasesCharactersAndDoubleClicksDoNotWake) {
  const win::UINT quiet[] = {win::WM_KEYUP,         win::WM_SYSKEYUP,       win::WM_CHAR,
                             win::WM_LBUTTONUP,     win::WM_RBUTTONUP,      win::WM_MBUTTONUP,
                             win::WM_LBUTTONDBLCLK, win::WM_RBUTTONDBLCLK, win::WM_MBUTTONDBLCLK,
                             win::WM_TIMER,         win::WM_PAINT};
  for (const win::UINT message : quiet) {
    SendMessage(window_, message, 0x41, 0);
    EXPECT_FALSE(ClosePosted()) << "message " << message;
    EXPECT_EQ(wakeInProgress, 0) << "message " << message;
  }
  EXPECT_TRUE(win::IsWindow(window_));
}

TEST_F(WakeTest, KeyPressClosesTheWindowAndEndsTheLoopWithZero) {
  EXPECT_EQ(SendMessage(window_, win::WM_KEYDOWN, 0x41, 0),
            win::DefWindowProc(window_, win::WM_KEYDOWN, 0x41, 0));
  PumpMessages();
  EXPECT_FALSE(win::IsWindow(window_));
  EXPECT_EQ(quitCode(), 0);
}

TEST_F(WakeTest, FirstMoveOnlyRemembersLaterMovesWakeFromFourPixels) {
  struct Case {
    std::int16_t x, y;
    bool wakes;
  };
  const Case cases[] = {
      {100, 100, false}, {102, 101, false}, {100, 103, false}, {97, 100, false},
      {101, 98, false},  {102, 102, true},  {96, 100, true},   {100, 104, true},
      {98, 98, true},    {400, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor at " << c.x << ", " << c.y);
    mouseStartKnown = 0;
    wakeInProgress = 0;
    win::MSG drop;
    while (win::PeekMessage(&drop, window_, win::WM_CLOSE, win::WM_CLOSE, win::PM_REMOVE)) {
    }
    // The first move never wakes, however far from anything.
    MoveTo(100, 100);
    EXPECT_EQ(mouseStartKnown, 1);
    EXPECT_EQ(mouseStart, (win::POINT{100, 100}));
    EXPECT_FALSE(ClosePosted());
    MoveTo(c.x, c.y);
    EXPECT_EQ(ClosePosted(), c.wakes);
  }
}

TEST_F(WakeTest, DeactivationIsJudgedByTheSameCursorTest) {
  win::SetCursorPos(300, 200);
  // Before any move it only remembers the cursor.
  SendMessage(window_, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
  EXPECT_EQ(mouseStartKnown, 1);
  EXPECT_EQ(mouseStart, (win::POINT{300, 200}));
  EXPECT_FALSE(ClosePosted());
  win::SetCursorPos(302, 201);
  SendMessage(window_, win::WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(ClosePosted());
  // Activation is not looked at.
  win::SetCursorPos(500, 400);
  SendMessage(window_, win::WM_ACTIVATE, win::WA_ACTIVE, 0);
  EXPECT_FALSE(ClosePosted());
  SendMessage(window_, win::WM_ACTIVATEAPP, 0, 0);
  EXPECT_TRUE(ClosePosted());
}

TEST_F(WakeTest, ButtonPressNudgesTheCursorOneRightAndUp) {
  struct Case {
    std::int16_t x, y, expectedX, expectedY;
  };
  const Case cases[] = {
      {200, 150, 201, 149},
      {0, 0, 1, 0},          // the move up is kept on the screen
      {639, 479, 638, 478},  // bottom-right corner: the first move had no effect
      {639, 200, 639, 199},  // right edge only: x stays clamped, no correction
      {300, 479, 301, 478},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.x << ", " << c.y);
    wakeInProgress = 1;  // keep the window; the nudge comes before the gate
    mouseStart = win::POINT{5, 6};
    win::SetCursorPos(c.x, c.y);
    EXPECT_EQ(SendMessage(window_, win::WM_RBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(Cursor(), (win::POINT{c.expectedX, c.expectedY}));
    EXPECT_EQ(mouseStart, (win::POINT{5, 6}));
  }
}

TEST_F(WakeTest, WhileAskingOrClosingEveryWakeAttemptGetsZero) {
  SendMessage(window_, win::WM_KEYDOWN, 0x41, 0);
  ASSERT_EQ(wakeInProgress, 1);
  const std::size_t posted = platform().user().posted_message_count();
  MoveTo(10, 10);
  EXPECT_EQ(SendMessage(window_, win::WM_KEYDOWN, 0x42, 0), 0);
  EXPECT_EQ(SendMessage(window_, win::WM_LBUTTONDOWN, 0, 0), 0);
  EXPECT_EQ(MoveTo(600, 400), 0);
  EXPECT_EQ(platform().user().posted_message_count(), posted) << "no second WM_CLOSE";
  // The prompt could take the activation now.
  EXPECT_EQ(SendMessage(window_, win::WM_NCACTIVATE, 0, 0),
            win::DefWindowProc(window_, win::WM_NCACTIVATE, 0, 0));
}

TEST_F(WakeTest, RefusesDeactivationAndSwallowsCloseAndScreenSave) {
  EXPECT_EQ(SendMessage(window_, win::WM_NCACTIVATE, 0, 0), 0);
  EXPECT_EQ(SendMessage(window_, win::WM_SYSCOMMAND, win::SC_CLOSE, 0), 0);
  EXPECT_EQ(SendMessage(window_, win::WM_SYSCOMMAND, win::SC_SCREENSAVE, 0), 0);
  PumpMessages();
  EXPECT_TRUE(win::IsWindow(window_));
  EXPECT_EQ(wakeInProgress, 0);
  // Only the whole values are swallowed: 0xF061 goes to the default handling, which
  // ignores the low four bits as Windows does and so closes the window.
  SendMessage(window_, win::WM_SYSCOMMAND, win::SC_CLOSE | 1, 0);
  PumpMessages();
  EXPECT_FALSE(win::IsWindow(window_));
}

TEST_F(WakeTest, CursorIsHiddenOverTheWindow) {
  win::SetCursor(win::LoadCursor(win::HINSTANCE(), win::IDC_ARROW));
  SendMessage(window_, win::WM_SETCURSOR, static_cast<win::WORD>(window_),
              win::MAKELONG(win::HTCLIENT, win::WM_MOUSEMOVE));
  EXPECT_FALSE(platform().user().cursor_shape());
}

TEST_F(WakeTest, ProtectedSaverKeepsWatchingAfterThePromptIsCancelled) {
  Protect();
  // Key press: refused, focus back to the saver window, mouseStart kept.
  MoveTo(100, 100);
  CancelNextPrompt();
  SendMessage(window_, win::WM_KEYDOWN, 0x41, 0);
  EXPECT_EQ(backend().pending_input(), 0u) << "a prompt took the Escape";
  EXPECT_FALSE(ClosePosted());
  EXPECT_EQ(wakeInProgress, 0);
  EXPECT_EQ(win::GetFocus(), window_);
  EXPECT_EQ(mouseStartKnown, 1);
  // A later move far from the old start tries again, and is refused; then the next move
  // only remembers a new start.
  CancelNextPrompt();
  MoveTo(200, 200);
  EXPECT_FALSE(ClosePosted());
  EXPECT_EQ(mouseStartKnown, 0);
  MoveTo(300, 300);
  EXPECT_EQ(mouseStartKnown, 1);
  EXPECT_EQ(mouseStart, (win::POINT{300, 300}));
  // Switching protection off in the profile takes effect at the next attempt.
  WriteControlIni("[Screen Saver.Zemlaro]\nintroType=-3\n"
                  "[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=0\n");
  SendMessage(window_, win::WM_MBUTTONDOWN, 0, 0);
  EXPECT_TRUE(ClosePosted());
}

TEST_F(WakeTest, AnyNonZeroProtectionValueAsksForThePassword) {
  for (const char* value : {"1", "2", "-1", "32767"}) {
    WriteControlIni(std::string("[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=") + value +
                    "\n");
    CancelNextPrompt();
    SendMessage(window_, win::WM_KEYDOWN, 0x41, 0);
    EXPECT_EQ(backend().pending_input(), 0u) << "no prompt for PWProtected=" << value;
    EXPECT_FALSE(ClosePosted()) << "PWProtected=" << value;
  }
}

}  // namespace
