// Input: keys and characters, system keys, mouse messages with WM_SETCURSOR, double-
// clicks, SetCursorPos, disabled windows, click activation, capture and the system
// commands that keys make.
#include <gtest/gtest.h>

#include "tests/user/user_fixture.h"

namespace user_test {
namespace {

using namespace win;

// Feeds keyboard, mouse and close events into a simulated backend and checks which messages
// windows receive. The first argument of input is the event's time in milliseconds; events wait
// until pump retrieves and dispatches them, and the fixture records what each window procedure
// sees. The take_seen calls remove what they return, and forget_seen drops the rest, so a test
// clears the traffic of window creation before the part it measures. How::posted and How::sent
// separate messages that came through the queue from direct calls.
constexpr KeyModifier alt = KeyModifier::alt;

class InputTest : public UserTest {
 protected:
  void SetUp() override {
    register_class("TestWindow");
    register_class("Clicks", CS_DBLCLKS);
  }
};

TEST_F(InputTest, KeysGoToTheFocusAndTranslateMessageMakesTheirCharacters) {
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  input(0, key_down('A', 'a'));
  input(0, key_up('A'));
  input(0, key_down(VK_SHIFT, 0, KeyModifier::shift));
  input(0, key_down('B', 'B', KeyModifier::shift));
  input(0, key_down(VK_LEFT, 0, KeyModifier::shift));  // no character
  pump();
  // All five keys are queued before the pump, yet 'a' arrives before the key-up of A:
  // TranslateMessage posts the character, and posted messages are retrieved before further input.
  expect_sequence(take_seen_of({WM_KEYDOWN, WM_KEYUP, WM_CHAR}, w),
                  {
                      {WM_KEYDOWN, How::posted, 'A'},
                      {WM_CHAR, How::posted, 'a'},
                      {WM_KEYUP, How::posted, 'A'},
                      {WM_KEYDOWN, How::posted, VK_SHIFT},
                      {WM_KEYDOWN, How::posted, 'B'},
                      {WM_CHAR, How::posted, 'B'},
                      {WM_KEYDOWN, How::posted, VK_LEFT},
                  });
  // A negative state means the key is down. Shift and Left were pressed and not released, A was
  // released, and Control was not touched.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_LT(GetKeyState(VK_LEFT), 0);
  EXPECT_GE(GetKeyState('A'), 0);
}

TEST_F(InputTest, AltMakesSystemKeysAndWithoutFocusTheActiveWindowGetsThem) {
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  input(0, key_down('X', 'x', alt));
  input(0, key_up('X', alt));
  pump();
  // With no focus window, even a key pressed without Alt goes to the active window as a system
  // key, so Y below gives WM_SYSKEYDOWN and WM_SYSCHAR.
  SetFocus({});
  input(0, key_down('Y', 'y'));
  pump();
  expect_sequence(take_seen_of({WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR}, w),
                  {
                      {WM_SYSKEYDOWN, How::posted, 'X'},
                      {WM_SYSCHAR, How::posted, 'x'},
                      {WM_SYSKEYUP, How::posted, 'X'},
                      {WM_SYSKEYDOWN, How::posted, 'Y'},
                      {WM_SYSCHAR, How::posted, 'y'},
                  });
}

TEST_F(InputTest, WmSetCursorComesBeforeEveryMouseMessageAndAMoveInPlaceMakesNone) {
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {10, 10, 110, 110});
  pump();
  forget_seen();
  input(0, mouse_move(30, 40));
  input(0, button(true, 30, 40));
  input(0, mouse_move(30, 40));  // where the cursor already is
  pump();
  const std::vector<Seen> seen =
      take_seen_of({WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN}, w);
  expect_sequence(seen, {
                            {WM_SETCURSOR, How::sent, w.value()},
                            {WM_MOUSEMOVE, How::posted},
                            {WM_SETCURSOR, How::sent, w.value()},
                            {WM_LBUTTONDOWN, How::posted, MK_LBUTTON},
                        });
  ASSERT_EQ(seen.size(), 4u);
  // The low word of WM_SETCURSOR's lParam is the hit-test code, the high word the mouse message it
  // precedes.
  EXPECT_EQ(seen[0].lParam, MAKELONG(HTCLIENT, WM_MOUSEMOVE));
  // The window starts at (10, 10), so screen point (30, 40) becomes (20, 30).
  EXPECT_EQ(seen[1].lParam, MAKELONG(20, 30));  // client coordinates
  EXPECT_EQ(seen[2].lParam, MAKELONG(HTCLIENT, WM_LBUTTONDOWN));
}

TEST_F(InputTest, MousePositionsAreClampedToTheScreenAndTheCursorStartsAtItsCentre) {
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{screen.width / 2, screen.height / 2}));
  // Both coordinates lie off the screen: x -20 is raised to 0, and y 500 is lowered to the last
  // row.
  input(0, mouse_move(-20, 500));
  pump();
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{0, screen.height - 1}));
}

TEST_F(InputTest, NonClientHitsMakeNonClientMessagesInScreenCoordinates) {
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE | WS_CAPTION, {10, 10, 110, 110});
  pump();
  forget_seen();
  // The point is 5 pixels below the window's top edge at y 10, which puts it in the caption.
  input(0, mouse_move(50, 15));
  pump();
  const std::vector<Seen> seen = take_seen_of({WM_NCMOUSEMOVE, WM_MOUSEMOVE}, w);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_NCMOUSEMOVE);
  EXPECT_EQ(seen[0].wParam, HTCAPTION);
  EXPECT_EQ(seen[0].lParam, MAKELONG(50, 15));
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTheSameButtonAndTheTimeAndBox) {
  struct Case {
    const char* class_name;
    std::uint32_t second_ms;
    int second_x;
    MouseButton second_button;
    UINT expected;
  };
  // The first row meets every condition. Each later row breaks one: another button, too long a
  // delay, too far away, a class without CS_DBLCLKS. A press 2 pixels away after 400 ms still
  // counts; 3 pixels away or 501 ms later it is a plain button-down.
  const Case cases[] = {
      {"Clicks", 400, 52, MouseButton::left, WM_LBUTTONDBLCLK},
      {"Clicks", 400, 52, MouseButton::right, WM_RBUTTONDOWN},
      {"Clicks", 501, 50, MouseButton::left, WM_LBUTTONDOWN},
      {"Clicks", 400, 53, MouseButton::left, WM_LBUTTONDOWN},
      {"TestWindow", 400, 50, MouseButton::left, WM_LBUTTONDOWN},
  };
  std::uint32_t t = 0;
  for (const Case& c : cases) {
    const HWND w = create(c.class_name, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    pump();
    // Ten seconds between cases keep the first press of one from pairing with the last press of
    // the case before.
    t += 10000;
    input(t, button(true, 50, 50));
    input(t, button(false, 50, 50));
    input(t + c.second_ms, button(true, c.second_x, 50, c.second_button));
    // The second press is timed up to 501 ms ahead, so run on until the backend has no input left
    // and the posted queue is empty.
    run_until([&] { return backend().pending_input() == 0 && user().posted_message_count() == 0; });
    pump();
    const std::vector<Seen> downs = take_seen_of(
        {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}, w);
    // Two presses must give two messages; the first is the plain button-down that opens the pair,
    // and only the second varies by case.
    ASSERT_EQ(downs.size(), 2u) << c.class_name << " " << c.second_ms;
    EXPECT_EQ(downs[1].message, c.expected) << c.class_name << " " << c.second_ms << " "
                                            << c.second_x;
    DestroyWindow(w);
    forget_seen();
  }
}

TEST_F(InputTest, SetCursorPosIsClampedMovesTheCursorAtOnceAndMakesAMouseMove) {
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, screen.width, screen.height});
  pump();
  forget_seen();
  SetCursorPos(screen.width + 5, -3);
  POINT p;
  GetCursorPos(&p);
  // The position is read before any pump, which shows that the cursor itself moves at once; only
  // the WM_MOUSEMOVE waits for the queue.
  EXPECT_EQ(p, (POINT{screen.width - 1, 0}));
  pump();
  const std::vector<Seen> moves = take_seen_of({WM_MOUSEMOVE}, w);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].lParam, MAKELONG(screen.width - 1, 0));

  // Two jumps before the task looks at its input make one move, to the last place.
  SetCursorPos(10, 10);
  SetCursorPos(12, 8);
  pump();
  const std::vector<Seen> coalesced = take_seen_of({WM_MOUSEMOVE}, w);
  ASSERT_EQ(coalesced.size(), 1u);
  EXPECT_EQ(coalesced[0].lParam, MAKELONG(12, 8));
  SetCursorPos(12, 8);  // to where it is: no message
  pump();
  EXPECT_TRUE(take_seen_of({WM_MOUSEMOVE}).empty());
}

TEST_F(InputTest, ADisabledWindowGetsNoInputButStillItsWmSetCursor) {
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  pump();
  forget_seen();
  // EnableWindow returns whether the window was disabled before, so false is the expected answer
  // here, not a failure.
  EXPECT_FALSE(EnableWindow(w, FALSE));
  EXPECT_FALSE(IsWindowEnabled(w));
  expect_sequence(take_seen(w), {{WM_KILLFOCUS, How::sent}, {WM_ENABLE, How::sent, FALSE}});
  EXPECT_FALSE(GetFocus());
  input(0, mouse_move(20, 20));
  input(0, button(true, 20, 20));
  input(0, key_down('A', 'a'));
  pump();
  const std::vector<Seen> seen = take_seen(w);
  // Three events give only two messages: the move and the press shrink to their WM_SETCURSOR, and
  // the key vanishes because no window has the focus and the active one is disabled.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, WM_SETCURSOR);
  // HTERROR is negative, so it is cut to a WORD before it is packed; otherwise its sign bits could
  // spill into the half that holds the mouse message.
  EXPECT_EQ(seen[0].lParam, MAKELONG(static_cast<WORD>(HTERROR), WM_MOUSEMOVE));
  EXPECT_EQ(seen[1].message, WM_SETCURSOR);
  EXPECT_EQ(seen[1].lParam, MAKELONG(static_cast<WORD>(HTERROR), WM_LBUTTONDOWN));
}

TEST_F(InputTest, ClickingAnInactiveTopLevelWindowActivatesIt) {
  const HWND a = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  const HWND b = create("TestWindow", WS_POPUP | WS_VISIBLE, {60, 0, 110, 50});
  // The window created last is the active one, which leaves a inactive for the click.
  EXPECT_EQ(GetActiveWindow(), b);
  pump();
  forget_seen();
  input(0, button(true, 10, 10));
  pump();
  EXPECT_EQ(GetActiveWindow(), a);
  // Activation comes before the button message, so the procedure already belongs to the active
  // window when it handles the press. WA_CLICKACTIVE tells it that the mouse was the cause.
  expect_sequence(take_seen_of({WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN}, a),
                  {
                      {WM_ACTIVATE, How::sent, WA_CLICKACTIVE},
                      {WM_SETCURSOR, How::sent},
                      {WM_LBUTTONDOWN, How::posted},
                  });
}

TEST_F(InputTest, TheCaptureWindowGetsTheMouseEverywhereInItsClientCoordinates) {
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {50, 50, 100, 100});
  pump();
  SetCapture(w);
  EXPECT_EQ(GetCapture(), w);
  forget_seen();
  input(0, mouse_move(10, 20));
  pump();
  const std::vector<Seen> seen = take_seen(w);
  // One message in all: while the mouse is captured, no WM_SETCURSOR comes before the move.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_MOUSEMOVE);
  // Screen point (10, 20) minus the client origin (50, 50) is (-40, -30). Each half is stored as a
  // 16-bit word, so a reader must sign-extend it.
  EXPECT_EQ(seen[0].lParam, MAKELONG(static_cast<WORD>(-40), static_cast<WORD>(-30)));
  ReleaseCapture();
  EXPECT_FALSE(GetCapture());
}

TEST_F(InputTest, SystemKeysBecomeSystemCommandsInDefWindowProc) {
  struct Case {
    WORD vk;
    KeyModifier modifiers;
    WPARAM command;
  };
  const Case cases[] = {
      {VK_TAB, alt, SC_NEXTWINDOW},
      {VK_ESCAPE, alt, SC_PREVWINDOW},
      {VK_ESCAPE, KeyModifier::ctrl, SC_TASKLIST},
      {VK_F4, alt, SC_CLOSE},
      {VK_SPACE, alt, SC_KEYMENU},
  };
  // An answer with a value replaces the default handling, while nullopt lets it go on. Answering
  // SC_CLOSE here keeps the one window alive for the VK_SPACE row that follows VK_F4.
  set_answer([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_SYSCOMMAND && wParam == SC_CLOSE) return 0;  // keep the window
    return std::nullopt;
  });
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  pump();
  for (const Case& c : cases) {
    forget_seen();
    input(0, key_down(c.vk, 0, c.modifiers));
    pump();
    const std::vector<Seen> commands = take_seen_of({WM_SYSCOMMAND}, w);
    ASSERT_EQ(commands.size(), 1u) << c.vk;
    EXPECT_EQ(commands[0].wParam, c.command) << c.vk;
  }
}

TEST_F(InputTest, AltF4ClosesAWindowUnlessItsProcedureKeepsTheKey) {
  bool keep = true;
  set_answer([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Taking WM_SYSKEYDOWN keeps it from DefWindowProc, which is what turns Alt+F4 into SC_CLOSE.
    // The lambda captures keep by reference, so clearing it later changes the answer without
    // installing a new one.
    if (message == WM_SYSKEYDOWN && keep) return 0;
    return std::nullopt;
  });
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  input(0, key_down(VK_F4, 0, alt));
  pump();
  EXPECT_TRUE(IsWindow(w));
  keep = false;
  forget_seen();
  input(0, key_down(VK_F4, 0, alt));
  pump();
  EXPECT_FALSE(IsWindow(w));
  // The whole closing chain runs inside the dispatch of a single key: only WM_SYSKEYDOWN comes
  // from the queue, and the other messages are sent from within its handling.
  expect_sequence(take_seen_of({WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
                  {
                      {WM_SYSKEYDOWN, How::posted, VK_F4},
                      {WM_SYSCOMMAND, How::sent, SC_CLOSE},
                      {WM_CLOSE, How::sent},
                      {WM_DESTROY, How::sent},
                  });
}

TEST_F(InputTest, TheHostsCloseRequestIsSystemCloseForTheActiveWindow) {
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 50, 50});
  pump();
  forget_seen();
  InputEvent close;
  close.kind = InputEvent::Kind::close_request;
  input(0, close);
  pump();
  // Here WM_SYSCOMMAND is posted, unlike after Alt+F4, where DefWindowProc sends it. From there
  // both ways lead to WM_CLOSE and the end of the window.
  expect_sequence(take_seen_of({WM_SYSCOMMAND, WM_CLOSE}, w),
                  {{WM_SYSCOMMAND, How::posted, SC_CLOSE}, {WM_CLOSE, How::sent}});
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(InputTest, ClassCursorIsSetOverTheClientAreaAndNoneWithoutOne) {
  const HCURSOR arrow = LoadCursor({}, IDC_ARROW);
  const HCURSOR ibeam = LoadCursor({}, IDC_IBEAM);
  EXPECT_NE(arrow, ibeam);
  register_class("Beam", 0, ibeam);
  const HWND parent = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  create("Beam", WS_CHILD | WS_VISIBLE, {10, 10, 50, 50}, parent);
  pump();
  input(0, mouse_move(20, 20));
  pump();
  EXPECT_EQ(user().cursor_shape(), ibeam);
  // Sets a known shape first, so that the move over the parent shows whether a class without a
  // cursor leaves it alone.
  SetCursor(arrow);
  input(0, mouse_move(80, 80));  // over the parent, whose class has no cursor
  pump();
  EXPECT_EQ(user().cursor_shape(), arrow);
  // ShowCursor returns the new display count, which starts at 0: hiding gives -1 and showing again
  // 0.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(InputTest, AWindowShownUnderTheCursorGetsWmSetCursorWithoutAMove) {
  // The saver hides the cursor from WM_SETCURSOR; it must not wait for a mouse move.
  set_answer([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Hides the cursor but still returns nullopt, so default handling runs afterwards; the class
    // has no cursor that would bring a shape back.
    if (message == WM_SETCURSOR) SetCursor({});
    return std::nullopt;
  });
  EXPECT_EQ(user().cursor_shape(), LoadCursor({}, IDC_ARROW));  // the desktop's arrow
  // The window covers the whole screen, so it is certain to lie under the cursor, which starts at
  // the centre.
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, screen.width, screen.height});
  pump();
  // The count covers both kinds, but only WM_SETCURSOR hides the cursor. With the empty shape
  // checked next, the single message must be that one, and no move came.
  EXPECT_EQ(take_seen_of({WM_SETCURSOR, WM_MOUSEMOVE}, w).size(), 1u);
  EXPECT_FALSE(user().cursor_shape());
}

}  // namespace
}  // namespace user_test
