// Focus and activation: the message sequences, refusal through WM_NCACTIVATE, and
// where activation and focus go when windows are hidden or destroyed.
#include <gtest/gtest.h>

#include "tests/user/user_fixture.h"

namespace user_test {
namespace {

using namespace win;

// Each test builds its windows, drops the messages of that set-up with forget_seen(), makes one
// change, and compares the messages the windows received with the resulting activation and focus.
class ActivationTest : public UserTest {
 protected:
  void SetUp() override { register_class("TestWindow"); }
  // WS_VISIBLE makes the new window ask for the activation during creation, so the last window
  // made is the active one unless the current one refuses. An empty owner gives an unowned
  // top-level window.
  HWND make(HWND owner = {}) {
    return create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 40, 40}, owner);
  }
};

TEST_F(ActivationTest, SwitchingDeactivatesTheOldWindowBeforeActivatingTheNew) {
  const HWND a = make();
  // Created without WS_VISIBLE, so a is still active and the switch happens only in
  // SetActiveWindow.
  const HWND b = create("TestWindow", WS_POPUP, {50, 0, 90, 40});
  forget_seen();
  SetActiveWindow(b);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  const std::vector<Seen> seen = take_seen_of(
      {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS});
  expect_sequence(seen, {
                            {WM_NCACTIVATE, How::sent, FALSE},
                            {WM_ACTIVATE, How::sent, WA_INACTIVE},
                            {WM_NCACTIVATE, How::sent, TRUE},
                            {WM_ACTIVATE, How::sent, WA_ACTIVE},
                            {WM_KILLFOCUS, How::sent},
                            {WM_SETFOCUS, How::sent},
                        });
  // WM_ACTIVATEAPP was in the filter too; exactly six messages means none was sent, since both
  // windows belong to the same task.
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].hwnd, a);
  EXPECT_EQ(seen[1].hwnd, a);
  EXPECT_EQ(seen[2].hwnd, b);
  EXPECT_EQ(seen[4].hwnd, a);
  EXPECT_EQ(seen[5].hwnd, b);
}

TEST_F(ActivationTest, AWindowThatAnswersFalseToWmNcActivateStaysActive) {
  bool refuse = true;
  HWND saver;
  // Both variables are captured by reference: saver gets its handle only after the answer is
  // installed, and clearing refuse later lifts the refusal without a new answer.
  set_answer([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == saver && message == WM_NCACTIVATE && wParam == FALSE && refuse) return FALSE;
    return std::nullopt;
  });
  saver = make();
  const HWND other = create("TestWindow", WS_POPUP, {50, 0, 90, 40});
  forget_seen();
  // The previously active window is returned whether or not the switch succeeds, so only
  // GetActiveWindow shows the refusal.
  EXPECT_EQ(SetActiveWindow(other), saver);
  EXPECT_EQ(GetActiveWindow(), saver);
  EXPECT_EQ(GetFocus(), saver);
  // Unfiltered on purpose: after the refusal neither window gets any activation or focus message.
  expect_sequence(take_seen(), {{WM_NCACTIVATE, How::sent, FALSE}});
  EXPECT_FALSE(SetFocus(other));  // focus needs activation, which was refused
  EXPECT_EQ(GetFocus(), saver);

  refuse = false;
  ShowWindow(other, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(ActivationTest, WmActivateAppComesOnlyWhenTheTaskBecomesActive) {
  // The first window makes the task active; the second only moves the activation within it, so the
  // count stays at one.
  make();
  make();
  EXPECT_EQ(take_seen_of({WM_ACTIVATEAPP}).size(), 1u);
}

TEST_F(ActivationTest, SetFocusSendsKillAndSetFocusAndReturnsThePreviousFocus) {
  const HWND w = make();
  const HWND child = create("TestWindow", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, w);
  forget_seen();
  EXPECT_EQ(SetFocus(child), w);
  const std::vector<Seen> seen = take_seen_of({WM_KILLFOCUS, WM_SETFOCUS});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].hwnd, w);
  // WM_KILLFOCUS names the window gaining the focus, and WM_SETFOCUS the one that lost it.
  EXPECT_EQ(seen[0].wParam, child.value());
  EXPECT_EQ(seen[1].hwnd, child);
  EXPECT_EQ(seen[1].wParam, w.value());
  EXPECT_EQ(GetFocus(), child);
  EnableWindow(child, FALSE);  // a disabled window loses the focus
  EXPECT_FALSE(GetFocus());
}

TEST_F(ActivationTest, DestroyingTheActiveWindowActivatesItsOwnerEvenIfItRefuses) {
  HWND dialog;
  set_answer([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == dialog && message == WM_NCACTIVATE && wParam == FALSE) return FALSE;
    return std::nullopt;
  });
  const HWND owner = make();
  // Without this window the owner would also be next in z-order, and the test could not tell the
  // two rules apart.
  make();  // above the owner in z-order, but not its owner
  dialog = make(owner);
  ASSERT_EQ(GetActiveWindow(), dialog);
  DestroyWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetFocus(), owner);
}

TEST_F(ActivationTest, DestroyingAnOwnerDestroysItsOwnedWindowsFirst) {
  const HWND owner = make();
  const HWND owned = make(owner);
  forget_seen();
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
  const std::vector<Seen> destroys = take_seen_of({WM_DESTROY});
  ASSERT_EQ(destroys.size(), 2u);
  EXPECT_EQ(destroys[0].hwnd, owned);
  EXPECT_EQ(destroys[1].hwnd, owner);
  EXPECT_FALSE(GetActiveWindow());
  EXPECT_FALSE(GetFocus());
}

TEST_F(ActivationTest, HidingTheActiveWindowPassesActivationToTheNextWindow) {
  const HWND a = make();
  const HWND b = make();
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_FALSE(IsWindowVisible(b));
}

TEST_F(ActivationTest, NextAndPreviousWindowCommandsSwitchAmongTopLevelWindows) {
  const HWND a = make();
  const HWND b = make();
  const HWND c = make();  // active, on top: c, b, a
  // Activation raises a window, so the order becomes b, c, a here and a, b, c after the next
  // command. With b disabled, the step down from a then reaches c.
  SendMessage(c, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
  EXPECT_EQ(GetActiveWindow(), b);
  SendMessage(b, WM_SYSCOMMAND, SC_PREVWINDOW, 0);  // the bottom window
  EXPECT_EQ(GetActiveWindow(), a);
  EnableWindow(b, FALSE);  // a disabled window is skipped
  SendMessage(a, WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
  EXPECT_EQ(GetActiveWindow(), c);
  SendMessage(c, WM_SYSCOMMAND, SC_TASKLIST, 0);  // no task list: nothing happens
  EXPECT_EQ(GetActiveWindow(), c);
}

TEST_F(ActivationTest, DestroyingTheOnlyWindowDeactivatesTheTaskBeforeWmDestroy) {
  const HWND w = make();
  forget_seen();
  DestroyWindow(w);
  // No other window can take over, so WM_ACTIVATEAPP with FALSE appears here, unlike in a switch
  // between two windows of the task.
  expect_sequence(take_seen_of({WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS,
                                WM_SETFOCUS, WM_DESTROY, WM_NCDESTROY}),
                  {
                      {WM_NCACTIVATE, How::sent, FALSE},
                      {WM_ACTIVATE, How::sent, WA_INACTIVE},
                      {WM_ACTIVATEAPP, How::sent, FALSE},
                      {WM_KILLFOCUS, How::sent},
                      {WM_DESTROY, How::sent},
                      {WM_NCDESTROY, How::sent},
                  });
  EXPECT_FALSE(GetActiveWindow());
  EXPECT_FALSE(GetFocus());
  make();  // the task becomes active again
  // The earlier take_seen_of already consumed the FALSE message, so the one counted here comes
  // from the new window.
  EXPECT_EQ(take_seen_of({WM_ACTIVATEAPP}).size(), 1u);
}

// The shape of a password prompt over a full-screen topmost window that keeps the
// activation until it lets a prompt of its own take it.
TEST_F(ActivationTest, AnOwnedPromptOverARefusingTopmostWindowTakesAndGivesBackTheActivation) {
  bool prompting = false;
  HWND saver;
  set_answer([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (hwnd == saver && message == WM_NCACTIVATE && wParam == FALSE && !prompting) return FALSE;
    return std::nullopt;
  });
  saver = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, screen.width, screen.height}, {},
                 WS_EX_TOPMOST);
  // Being visible, it asks for the activation at creation; the saver refuses and, being topmost,
  // also stays in front.
  const HWND other = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
  EXPECT_EQ(GetActiveWindow(), saver);  // refused
  EXPECT_EQ(user().top_level_windows().front(), saver);
  pump();

  // Must be set before the prompt is created, because creating it visible asks the saver at once
  // to give up the activation.
  prompting = true;
  EnableWindow(saver, FALSE);
  const HWND prompt = create("TestWindow", WS_POPUP | WS_VISIBLE, {50, 50, 100, 100}, saver);
  EXPECT_EQ(GetActiveWindow(), prompt);
  EXPECT_EQ(GetFocus(), prompt);
  // An owned window lies above its owner even when that is topmost, while the ordinary window
  // stays below both.
  EXPECT_EQ(user().top_level_windows(), (std::vector<HWND>{prompt, saver, other}));
  // The point (60, 60) is inside the prompt's 50 to 100 square, so it is cut out of the saver's
  // visible area.
  EXPECT_FALSE(user().visible_region(saver, user::User::Area::client).contains(60, 60));
  pump();
  forget_seen();

  prompting = false;
  // Enabled before the prompt goes, since a disabled window is passed over when the activation is
  // handed on.
  EnableWindow(saver, TRUE);
  DestroyWindow(prompt);
  EXPECT_EQ(GetActiveWindow(), saver);
  EXPECT_EQ(GetFocus(), saver);
  pump();
  // The pump before forget_seen() used up earlier painting, so this single erase comes from
  // uncovering the prompt's area. The other window is still hidden behind the full-screen saver
  // and has nothing to paint.
  const std::vector<Seen> erases = take_seen_of({WM_ERASEBKGND}, saver);
  EXPECT_EQ(erases.size(), 1u);  // where the prompt was
  EXPECT_TRUE(take_seen_of({WM_PAINT}, other).empty());
}

}  // namespace
}  // namespace user_test
