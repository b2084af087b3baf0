// Message-filter hooks: the chain, DefHookProc, removal and the call of modal loops.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "tests/user/user_fixture.h"

namespace user_test {
namespace {

using namespace win;

// Two filter procedures log their number in calls and forward through DefHookProc, so the tests
// can check which hooks ran and in what order. Each forwards through its own global, which must
// hold what SetWindowsHook returned for it before a message enters the chain. SetUp clears only
// calls; the two links keep their values from test to test.
std::vector<int> calls;
HOOKPROC below_first = nullptr;
HOOKPROC below_second = nullptr;

LRESULT first_hook(std::int16_t code, WPARAM wParam, LPARAM lParam) {
  calls.push_back(1);
  return DefHookProc(code, wParam, lParam, &below_first);
}

// Takes F1 key-downs, passes everything else on.
LRESULT second_hook(std::int16_t code, WPARAM wParam, LPARAM lParam) {
  calls.push_back(2);
  const MSG* m = FarPointerTo<MSG>(lParam);
  // Returning 1 without calling DefHookProc ends the chain, and call_message_filter then reports
  // true.
  if (m != nullptr && m->message == WM_KEYDOWN && m->wParam == VK_F1) return 1;
  return DefHookProc(code, wParam, lParam, &below_second);
}

class HookTest : public UserTest {
 protected:
  void SetUp() override { calls.clear(); }
};

TEST_F(HookTest, TheNewestHookRunsFirstAndDefHookProcCallsTheOneBelow) {
  below_first = SetWindowsHook(WH_MSGFILTER, &first_hook);
  EXPECT_EQ(below_first, nullptr);
  below_second = SetWindowsHook(WH_MSGFILTER, &second_hook);
  EXPECT_EQ(below_second, &first_hook);

  MSG f1;
  f1.message = WM_KEYDOWN;
  f1.wParam = VK_F1;
  EXPECT_TRUE(user().call_message_filter(MSGF_DIALOGBOX, f1));
  EXPECT_EQ(calls, (std::vector<int>{2}));
  calls.clear();
  MSG other;
  other.message = WM_KEYDOWN;
  other.wParam = 'A';
  EXPECT_FALSE(user().call_message_filter(MSGF_DIALOGBOX, other));
  EXPECT_EQ(calls, (std::vector<int>{2, 1}));

  // With second_hook gone, the same F1 reaches first_hook, which passes it on, so the filter
  // reports false.
  EXPECT_TRUE(UnhookWindowsHook(WH_MSGFILTER, &second_hook));
  EXPECT_FALSE(UnhookWindowsHook(WH_MSGFILTER, &second_hook));
  calls.clear();
  EXPECT_FALSE(user().call_message_filter(MSGF_DIALOGBOX, f1));
  EXPECT_EQ(calls, (std::vector<int>{1}));
  UnhookWindowsHook(WH_MSGFILTER, &first_hook);
  EXPECT_EQ(user().hook_count(), 0u);
}

TEST_F(HookTest, DefHookProcDoesNotCallAHookThatWasRemoved) {
  below_second = SetWindowsHook(WH_MSGFILTER, &first_hook);
  UnhookWindowsHook(WH_MSGFILTER, &first_hook);
  EXPECT_EQ(DefHookProc(MSGF_DIALOGBOX, 0, 0, &below_second), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(DefHookProc(MSGF_DIALOGBOX, 0, 0, nullptr), 0);
}

TEST_F(HookTest, TheMessageReachesTheHookThroughAFarPointerThatEndsWithTheCall) {
  // Static because a lambda that captures nothing is needed to convert to a plain HOOKPROC.
  static LPARAM token = 0;
  SetWindowsHook(WH_MSGFILTER, [](std::int16_t code, WPARAM, LPARAM lParam) -> LRESULT {
    token = lParam;
    EXPECT_EQ(code, MSGF_MESSAGEBOX);
    FarPointerTo<MSG>(lParam)->wParam = 42;  // a hook may change the message
    return 0;
  });
  MSG m;
  EXPECT_FALSE(user().call_message_filter(MSGF_MESSAGEBOX, m));
  EXPECT_EQ(m.wParam, 42);
  EXPECT_EQ(FarPointer(token), nullptr);
}

TEST_F(HookTest, AFailedInstallationInstallsNothingAndOtherKindsAreRefusedLoudly) {
  faults().fail_next(Service::SetWindowsHook);
  EXPECT_EQ(SetWindowsHook(WH_MSGFILTER, &first_hook), nullptr);
  // Null alone proves no failure, since a successful first installation returns it too; the count
  // tells them apart.
  EXPECT_EQ(user().hook_count(), 0u);
  EXPECT_THROW(SetWindowsHook(3, &first_hook), std::logic_error);
}

}  // namespace
}  // namespace user_test
