// The F1 hook: installation, the walk to the top-level window, filter codes.
#include <gtest/gtest.h>

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "program/settings/settings.h"
#include "program/shell/help_key.h"
#include "tests/saver/saver_fixture.h"

namespace {

// Calls the install, remove and filter functions directly, without going through WinMain, so each
// test pairs InstallHelpKey with RemoveHelpKey itself.
class HelpKeyTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    LoadModule();
  }
  // Hands the message to the filter as the system would, through a far pointer in lParam. The
  // token has to stay valid during the call, so it is released only once the result is stored. A
  // result of 1 means the message was taken, 0 that the dialog goes on with it.
  win::LRESULT Filter(std::int16_t code, const win::MSG& message) {
    const win::LPARAM token = win::MakeFarPointer(&message);
    const win::LRESULT result = HELPMESSAGEFILTERHOOKFUNCTION(code, 0, token);
    win::ReleaseFarPointer(token);
    return result;
  }
  win::MSG F1(win::HWND window) {
    win::MSG message;
    message.hwnd = window;
    message.message = win::WM_KEYDOWN;
    message.wParam = win::VK_F1;
    return message;
  }
};

TEST_F(HelpKeyTest, InstallRegistersTheSectionNameAndRemoveUndoesEverything) {
  const std::size_t hooks = platform().user().hook_count();
  const std::size_t instances = platform().kernel().live_proc_instances();
  InstallHelpKey();
  // Registering the same name again returns the same number, which proves the name that
  // InstallHelpKey used.
  EXPECT_EQ(HelpMessage, win::RegisterWindowMessage("Screen Saver.Zemlaro Spiegelflug"));
  EXPECT_NE(HelpMessage, 0);
  EXPECT_EQ(platform().user().hook_count(), hooks + 1);
  RemoveHelpKey();
  EXPECT_EQ(platform().user().hook_count(), hooks);
  EXPECT_EQ(platform().kernel().live_proc_instances(), instances);
}

TEST_F(HelpKeyTest, WithoutARegisteredMessageNothingIsInstalledOrRemoved) {
  const std::size_t hooks = platform().user().hook_count();
  // Makes just the next registration fail. HelpMessage is then 0, and RemoveHelpKey must cope with
  // an install that never happened.
  platform().faults().fail_next(win::Service::RegisterWindowMessage, 1);
  InstallHelpKey();
  EXPECT_EQ(HelpMessage, 0);
  EXPECT_EQ(platform().user().hook_count(), hooks);
  RemoveHelpKey();
  EXPECT_EQ(platform().user().hook_count(), hooks);

  // Now the failure comes one stage later: without a procedure instance there is no hook to set,
  // and removal must leave no instance behind.
  platform().faults().fail_next(win::Service::MakeProcInstance, 1);
  InstallHelpKey();
  EXPECT_EQ(platform().user().hook_count(), hooks);
  RemoveHelpKey();
  EXPECT_EQ(platform().kernel().live_proc_instances(), 0u);
}

TEST_F(HelpKeyTest, F1InAChildGoesToItsTopLevelWindowAndIsTaken) {
  InstallHelpKey();
  const win::HWND dialog =
      win::CreateWindow("static", "", win::WS_POPUP, 0, 0, 100, 100, win::HWND(), win::HMENU(),
                        moduleInstance, 0);
  // Two levels lie between the field and the dialog, so a filter that stopped at the direct parent
  // would post to the group and be caught below.
  const win::HWND group = win::CreateWindow("static", "", win::WS_CHILD, 0, 0, 50, 50, dialog,
                                            win::HMENU(), moduleInstance, 0);
  const win::HWND field = win::CreateWindow("edit", "", win::WS_CHILD, 0, 0, 40, 12, group,
                                            win::HMENU(), moduleInstance, 0);
  ASSERT_TRUE(field);
  EXPECT_EQ(Filter(win::MSGF_DIALOGBOX, F1(field)), 1);
  EXPECT_TRUE(Queued(dialog, HelpMessage));
  EXPECT_FALSE(Queued(field, HelpMessage));
  EXPECT_FALSE(Queued(group, HelpMessage));
  win::MSG posted;
  // Taking the message out of the queue also matters for the next check, which would otherwise
  // find this one instead of the post for the dialog itself.
  ASSERT_TRUE(win::PeekMessage(&posted, dialog, HelpMessage, HelpMessage, win::PM_REMOVE));
  EXPECT_EQ(posted.wParam, 0);
  EXPECT_EQ(posted.lParam, 0);
  // F1 on the dialog itself.
  EXPECT_EQ(Filter(win::MSGF_DIALOGBOX, F1(dialog)), 1);
  EXPECT_TRUE(Queued(dialog, HelpMessage));
  RemoveHelpKey();
}

TEST_F(HelpKeyTest, OtherLoopsKeysAndMessagesPostNothing) {
  InstallHelpKey();
  const win::HWND dialog =
      win::CreateWindow("static", "", win::WS_POPUP, 0, 0, 100, 100, win::HWND(), win::HMENU(),
                        moduleInstance, 0);
  // A result of 0 does not show that nothing was posted, so the count is taken here and compared
  // after all the cases.
  const std::size_t posted = platform().user().posted_message_count();
  // Message boxes and menus: 0, not passed on.
  EXPECT_EQ(Filter(win::MSGF_MESSAGEBOX, F1(dialog)), 0);
  EXPECT_EQ(Filter(win::MSGF_MENU, F1(dialog)), 0);
  // Inside a dialog box, everything but an F1 key-down is passed on.
  win::MSG other = F1(dialog);
  other.wParam = win::VK_F2;
  EXPECT_EQ(Filter(win::MSGF_DIALOGBOX, other), 0);
  other = F1(dialog);
  other.message = win::WM_SYSKEYDOWN;  // Alt+F1
  EXPECT_EQ(Filter(win::MSGF_DIALOGBOX, other), 0);
  other = F1(dialog);
  other.message = win::WM_KEYUP;
  EXPECT_EQ(Filter(win::MSGF_DIALOGBOX, other), 0);
  // An F1 that names no window has nowhere to go: passed on, nothing posted.
  EXPECT_EQ(Filter(win::MSGF_DIALOGBOX, F1(win::HWND())), 0);
  // A negative code goes to the next hook.
  EXPECT_EQ(Filter(-1, F1(dialog)), 0);
  EXPECT_EQ(platform().user().posted_message_count(), posted);
  RemoveHelpKey();
}

}  // namespace
