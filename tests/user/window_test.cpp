// Window classes and windows: registration, the messages of creation and destruction,
// window longs and words, text, geometry of frames.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "platform/user/nonclient.h"
#include "tests/user/user_fixture.h"

namespace user_test {
namespace {

using namespace win;

// Each test starts with the class "TestWindow" registered: the recording procedure, 8 extra bytes,
// and neither cursor nor background.
class WindowTest : public UserTest {
 protected:
  void SetUp() override { register_class("TestWindow"); }
};

TEST_F(WindowTest, ClassNamesCompareWithoutCaseAndCannotBeRegisteredTwice) {
  WNDCLASS wc;
  wc.lpfnWndProc = &UserTest::record_procedure;
  // Differs from the name registered in SetUp only in case, so it counts as a duplicate and gives
  // 0.
  wc.lpszClassName = "TESTWINDOW";
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_TRUE(create("testwindow", WS_POPUP, {0, 0, 10, 10}));
  EXPECT_FALSE(create("NoSuchClass", WS_POPUP, {0, 0, 10, 10}));
}

TEST_F(WindowTest, InjectedFaultsFailRegistrationAndCreationWithoutSideEffects) {
  faults().fail_next(Service::RegisterClass);
  WNDCLASS wc;
  wc.lpfnWndProc = &UserTest::record_procedure;
  wc.lpszClassName = "Other";
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_NE(RegisterClass(&wc), 0);  // the fault was for one call, and left nothing behind

  faults().fail_next(Service::CreateWindowEx);
  // WS_VISIBLE would normally bring a whole series of messages. The empty list shows that the
  // fault strikes before even WM_NCCREATE is sent.
  EXPECT_FALSE(create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}));
  EXPECT_TRUE(take_seen().empty());
  EXPECT_TRUE(user().top_level_windows().empty());
}

TEST_F(WindowTest, CreatingAVisiblePopupSendsCreationShowAndActivation) {
  const HWND w = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 50, 40}, {}, WS_EX_TOPMOST);
  ASSERT_TRUE(w);
  // The order is part of the check: size and position are told before the window shows, activation
  // follows, and focus comes last. Nothing is pumped here, so messages that wait for a message
  // loop, such as WM_PAINT, cannot appear. wParam is given only on the lines where it tells
  // showing from hiding or activating from deactivating.
  expect_sequence(take_seen(w), {
                                    {WM_NCCREATE, How::sent},
                                    {WM_CREATE, How::sent},
                                    {WM_SIZE, How::sent},
                                    {WM_MOVE, How::sent},
                                    {WM_SHOWWINDOW, How::sent, TRUE},
                                    {WM_ACTIVATEAPP, How::sent, TRUE},
                                    {WM_NCACTIVATE, How::sent, TRUE},
                                    {WM_ACTIVATE, How::sent, WA_ACTIVE},
                                    {WM_SETFOCUS, How::sent},
                                });
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(WindowTest, CreateStructReachesWmCreateThroughAFarPointer) {
  CREATESTRUCT seen;
  set_answer([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    // The structure is copied out while the message is being handled. The parent's own WM_CREATE
    // passes here as well, and the child's, coming later, overwrites it.
    if (message == WM_CREATE) seen = *FarPointerTo<CREATESTRUCT>(lParam);
    return std::nullopt;
  });
  const HWND parent = create("TestWindow", WS_POPUP, {10, 20, 110, 120});
  const HWND child = CreateWindow("TestWindow", "Name", WS_CHILD, 5, 6, 30, 40, parent,
                                  HMENU(77), HINSTANCE(1), 1234);
  ASSERT_TRUE(child);
  EXPECT_EQ(seen.lpCreateParams, 1234);
  EXPECT_EQ(seen.hwndParent, parent);
  EXPECT_EQ(seen.x, 5);
  EXPECT_EQ(seen.cy, 40);
  EXPECT_STREQ(seen.lpszName, "Name");
  // The parent has no frame, so its client area starts at its corner (10, 20). The child at (5,
  // 6), 30 by 40, therefore covers 15 to 45 across and 26 to 66 down.
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r, (RECT{15, 26, 45, 66}));  // children are placed in the parent's client area
  // For a child window the menu argument carries its id.
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 77);
}

TEST_F(WindowTest, MinusOneFromWmCreateDestroysTheWindowAndGivesNull) {
  set_answer([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_CREATE) return -1;
    return std::nullopt;
  });
  EXPECT_FALSE(create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10}));
  // Creation stops at WM_CREATE: no WM_SIZE, WM_MOVE or WM_SHOWWINDOW follows despite WS_VISIBLE,
  // and the half-made window still gets both destruction messages.
  expect_sequence(take_seen(), {
                                   {WM_NCCREATE, How::sent},
                                   {WM_CREATE, How::sent},
                                   {WM_DESTROY, How::sent},
                                   {WM_NCDESTROY, How::sent},
                               });
  EXPECT_TRUE(user().top_level_windows().empty());
}

TEST_F(WindowTest, DestroyingSendsWmDestroyToParentFirstAndWmNcDestroyToChildrenFirst) {
  const HWND parent = create("TestWindow", WS_POPUP, {0, 0, 100, 100});
  const HWND child = create("TestWindow", WS_CHILD, {0, 0, 10, 10}, parent);
  const HWND grandchild = create("TestWindow", WS_CHILD, {0, 0, 5, 5}, child);
  // Drops the creation messages, so that only what DestroyWindow causes is left to check.
  forget_seen();
  EXPECT_TRUE(DestroyWindow(parent));
  const std::vector<Seen> seen = take_seen_of({WM_DESTROY, WM_NCDESTROY});
  ASSERT_EQ(seen.size(), 6u);
  // WM_DESTROY goes down the tree while all the windows still exist; WM_NCDESTROY comes back up,
  // so a parent gets its last message after its children have had theirs.
  const std::vector<std::pair<HWND, UINT>> expected{
      {parent, WM_DESTROY},       {child, WM_DESTROY},     {grandchild, WM_DESTROY},
      {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY},   {parent, WM_NCDESTROY}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].hwnd, expected[i].first) << i;
    EXPECT_EQ(seen[i].message, expected[i].second) << i;
  }
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(grandchild));
  // The handle is dead by now, and a second destruction reports failure.
  EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowTest, StaleHandlesFindNothingAfterTheirSlotIsReused) {
  const HWND first = create("TestWindow", WS_POPUP, {0, 0, 10, 10});
  DestroyWindow(first);
  const HWND second = create("TestWindow", WS_POPUP, {0, 0, 10, 10});
  // The new window must get another handle value, even where it takes over the place of the first;
  // otherwise a program that kept the old handle would reach the wrong window.
  EXPECT_NE(first, second);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(SendMessage(first, WM_GETTEXTLENGTH, 0, 0), 0);
}

TEST_F(WindowTest, WindowLongsWordsAndExtraBytes) {
  const HWND owner = create("TestWindow", WS_POPUP, {0, 0, 10, 10});
  // For a popup the parent argument names its owner, while for the WS_CHILD window below it names
  // a real parent. GWW_HWNDPARENT gives back either one.
  const HWND popup = create("TestWindow", WS_POPUP | WS_BORDER, {0, 0, 10, 10}, owner,
                            WS_EX_TOPMOST);
  const HWND child = create("TestWindow", WS_CHILD, {0, 0, 5, 5}, popup, 0, 9);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(popup, GWL_STYLE)), WS_POPUP | WS_BORDER);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(popup, GWL_EXSTYLE)), WS_EX_TOPMOST);
  EXPECT_EQ(HWND(GetWindowWord(child, GWW_HWNDPARENT)), popup);  // a child's parent
  EXPECT_EQ(HWND(GetWindowWord(popup, GWW_HWNDPARENT)), owner);  // a popup's owner
  EXPECT_EQ(GetWindowWord(popup, GWW_HINSTANCE), 1);
  EXPECT_EQ(GetParent(child), popup);

  EXPECT_EQ(GetWindowLong(popup, 4), 0);  // extra bytes start zeroed
  // SetWindowLong returns the value it replaces, here the initial zero.
  EXPECT_EQ(SetWindowLong(popup, 4, -2), 0);
  EXPECT_EQ(GetWindowLong(popup, 4), -2);
  // -2 is stored as 0xFFFFFFFE with the low word first, so the word at offset 4 is 0xFFFE.
  EXPECT_EQ(GetWindowWord(popup, 4), 0xFFFE);
  // A long at offset 6 would need bytes 6 to 9. Bytes 6 and 7 hold 0xFFFF from the store above, so
  // the 0 shows that the read is refused as a whole and not cut short.
  EXPECT_EQ(GetWindowLong(popup, 6), 0);  // past the 8 bytes of the class
  // Reading the procedure through GetWindowLong throws instead of giving a made-up value.
  EXPECT_THROW(GetWindowLong(popup, GWL_WNDPROC), std::logic_error);
}

TEST_F(WindowTest, TextGoesThroughWmSetTextAndWmGetTextAndIsCutToTheBuffer) {
  const HWND w = CreateWindow("TestWindow", "Anfang", WS_POPUP, 0, 0, 10, 10, {}, {},
                              HINSTANCE(1), 0);
  char buffer[16];
  // The count leaves out the terminating null: 6 for "Anfang".
  EXPECT_EQ(GetWindowText(w, buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "Anfang");
  forget_seen();
  SetWindowText(w, "Spiegelflug");
  expect_sequence(take_seen(w), {{WM_SETTEXT, How::sent}});
  EXPECT_EQ(GetWindowTextLength(w), 11);
  char small[5];
  // Five bytes hold four characters and the null, so the count is 4 and not the full length of 11.
  EXPECT_EQ(GetWindowText(w, small, sizeof small), 4);
  EXPECT_STREQ(small, "Spie");
}

TEST_F(WindowTest, ClientAreaAndHitTestFollowTheFrameStyles) {
  struct Case {
    DWORD style;
    DWORD ex_style;
    RECT client;  // screen pixels of a window at (10, 10, 110, 90)
  };
  // A border takes 1 pixel on each side and a dialog frame 4. A caption takes 19 more rows below
  // the top edge: 10 + 1 + 19 = 30 with the border, 10 + 4 + 19 = 33 with the modal frame.
  // WS_CAPTION contains the bits of both WS_BORDER and WS_DLGFRAME, so its plain case also checks
  // that it is not taken for the 4-pixel frame.
  const Case cases[] = {
      {WS_POPUP, 0, {10, 10, 110, 90}},
      {WS_POPUP | WS_BORDER, 0, {11, 11, 109, 89}},
      {WS_POPUP | WS_DLGFRAME, 0, {14, 14, 106, 86}},
      {WS_POPUP | WS_CAPTION, 0, {11, 30, 109, 89}},
      {WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, {14, 33, 106, 86}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(user::client_rect_of({10, 10, 110, 90}, c.style, c.ex_style), c.client)
        << std::hex << c.style << " " << c.ex_style;
  }
  const DWORD dialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const RECT r{10, 10, 110, 90};
  // The frame covers 10 to 13 across and the caption rows 14 to 32. (20, 20) lies at the left end
  // of the caption, where the system menu box is; (11, 60) is still in the left frame, and (5, 5)
  // is outside the window.
  EXPECT_EQ(user::hit_test_frame(r, dialog, WS_EX_DLGMODALFRAME, {20, 20}), HTSYSMENU);
  EXPECT_EQ(user::hit_test_frame(r, dialog, WS_EX_DLGMODALFRAME, {60, 20}), HTCAPTION);
  EXPECT_EQ(user::hit_test_frame(r, dialog, WS_EX_DLGMODALFRAME, {60, 60}), HTCLIENT);
  EXPECT_EQ(user::hit_test_frame(r, dialog, WS_EX_DLGMODALFRAME, {11, 60}), HTBORDER);
  EXPECT_EQ(user::hit_test_frame(r, dialog, WS_EX_DLGMODALFRAME, {5, 5}), HTNOWHERE);
  // Without WS_SYSMENU the left end of the caption is plain caption.
  EXPECT_EQ(user::hit_test_frame(r, WS_POPUP | WS_CAPTION, 0, {15, 20}), HTCAPTION);

  const HWND w = create("TestWindow", dialog, r, {}, WS_EX_DLGMODALFRAME);
  RECT client;
  GetClientRect(w, &client);
  // The same frame sums seen through a real window: 106 - 14 = 92 wide and 86 - 33 = 53 high, with
  // the client origin at (14, 33) on the screen.
  EXPECT_EQ(client, (RECT{0, 0, 92, 53}));
  POINT p{0, 0};
  ClientToScreen(w, &p);
  EXPECT_EQ(p, (POINT{14, 33}));
  ScreenToClient(w, &p);
  EXPECT_EQ(p, (POINT{0, 0}));
}

TEST_F(WindowTest, SystemMetricsAreTheScreenAndTheVgaSizes) {
  // The first two follow the fixture's screen, while the others are fixed. The caption height of
  // 20 counts the 19 caption rows and the 1-pixel border together.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYCURSOR), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXSIZE), 18);
  EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
  EXPECT_EQ(GetSystemMetrics(SM_PENWINDOWS), 0);
}

TEST_F(WindowTest, WindowFromPointFindsTheTopmostShownWindowAndSkipsDisabledChildren) {
  const HWND below = create("TestWindow", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  const HWND above = create("TestWindow", WS_POPUP | WS_VISIBLE, {50, 50, 150, 150});
  // Placed in the client area of `above`, so on the screen it covers 60 to 70 both ways and (60,
  // 60) is its first pixel.
  const HWND child = create("TestWindow", WS_CHILD | WS_VISIBLE, {10, 10, 20, 20}, above);
  EXPECT_EQ(WindowFromPoint({60, 60}), child);
  // Both popups cover this point; the one created later is in front.
  EXPECT_EQ(WindowFromPoint({55, 55}), above);
  EXPECT_EQ(WindowFromPoint({20, 20}), below);
  EXPECT_EQ(WindowFromPoint({180, 10}), HWND());
  // A disabled child lets the point through to its parent, not to the window behind.
  EnableWindow(child, FALSE);
  EXPECT_EQ(WindowFromPoint({60, 60}), above);
}

TEST_F(WindowTest, MovingSendsWmMoveAndWmSizeOnlyForWhatChangedAndTakesTheChildrenAlong) {
  const HWND parent = create("TestWindow", WS_POPUP | WS_BORDER, {10, 10, 60, 60});
  const HWND child = create("TestWindow", WS_CHILD, {5, 5, 15, 15}, parent);
  forget_seen();
  // MoveWindow takes a size, not edges. The window is already 50 by 50, so only its position
  // changes; the next call changes only the width.
  MoveWindow(parent, 20, 10, 50, 50, TRUE);
  expect_sequence(take_seen(parent), {{WM_MOVE, How::sent}});
  MoveWindow(parent, 20, 10, 70, 50, TRUE);
  expect_sequence(take_seen(parent), {{WM_SIZE, How::sent}});
  RECT r;
  GetWindowRect(child, &r);
  // The 1-pixel border puts the client area at (21, 11), and 5 more each way gives (26, 16).
  EXPECT_EQ(r, (RECT{26, 16, 36, 26}));  // still at (5, 5) of the parent's client area
  // For a child the new position is again relative to the parent's client area, so (0, 0) lands on
  // (21, 11).
  MoveWindow(child, 0, 0, 10, 10, FALSE);
  GetWindowRect(child, &r);
  EXPECT_EQ(r, (RECT{21, 11, 31, 21}));
}

TEST_F(WindowTest, TextOfAWindowThatIsGoneIsEmpty) {
  const HWND w = create("TestWindow", WS_POPUP, {0, 0, 10, 10});
  DestroyWindow(w);
  // Filled beforehand, so the test shows that the buffer is emptied and not merely left alone when
  // the window is gone.
  char buffer[8] = "stale";
  EXPECT_EQ(GetWindowText(w, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
}  // namespace user_test
