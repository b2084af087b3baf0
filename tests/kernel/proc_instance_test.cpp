// Procedure instances and far pointer tokens: counted, fault-injectable, and loud about
// freeing what is not live.
#include "tests/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

// Makes and frees procedure instances and far pointer tokens and checks the kernel's live counts
// after them. Two small dialog procedures serve as targets, and a shared counter shows that a call
// through an instance reaches its procedure. Each test frees what it made, and freeing something
// twice must abort, which is checked in a child process so that the counts here stay as they were.
int calls = 0;
win::BOOL first_procedure(win::HWND, win::UINT, win::WPARAM, win::LPARAM) {
  ++calls;
  return win::TRUE;
}
win::BOOL second_procedure(win::HWND, win::UINT, win::WPARAM, win::LPARAM) { return win::FALSE; }

class ProcInstanceTest : public KernelTest {};

TEST_F(ProcInstanceTest, InstancesAreCountedUntilFreed) {
  const win::DLGPROC a = win::MakeProcInstance(first_procedure, win::HINSTANCE());
  const win::DLGPROC again = win::MakeProcInstance(first_procedure, win::HINSTANCE());
  const win::DLGPROC b = win::MakeProcInstance(second_procedure, win::HINSTANCE());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Two instances of one procedure count separately, so three are live for two procedures and each
  // needs its own free.
  EXPECT_EQ(kernel().live_proc_instances(), 3u);
  calls = 0;
  EXPECT_EQ(a(win::HWND(), 0, 0, 0), win::TRUE);  // an instance calls its procedure
  EXPECT_EQ(calls, 1);
  win::FreeProcInstance(a);
  win::FreeProcInstance(again);
  win::FreeProcInstance(b);
  // Freeing null is allowed and does not change the count.
  win::FreeProcInstance(static_cast<win::DLGPROC>(nullptr));
  EXPECT_EQ(kernel().live_proc_instances(), 0u);
}

TEST_F(ProcInstanceTest, AnArmedFaultGivesNoInstance) {
  // The fault is used up by one call: the next one fails and the one after it succeeds.
  faults().fail_next(win::Service::MakeProcInstance);
  EXPECT_EQ(win::MakeProcInstance(first_procedure, win::HINSTANCE()), nullptr);
  EXPECT_EQ(kernel().live_proc_instances(), 0u);
  const win::DLGPROC a = win::MakeProcInstance(first_procedure, win::HINSTANCE());
  EXPECT_NE(a, nullptr);
  win::FreeProcInstance(a);
}

TEST_F(ProcInstanceTest, FreeingWhatIsNotLiveAborts) {
  // A bare procedure was not made by MakeProcInstance, so it must not pass for an instance.
  EXPECT_DEATH(win::FreeProcInstance(first_procedure), "not a live procedure instance");
  const win::DLGPROC a = win::MakeProcInstance(first_procedure, win::HINSTANCE());
  win::FreeProcInstance(a);
  EXPECT_DEATH(win::FreeProcInstance(a), "not a live procedure instance");
}

TEST_F(ProcInstanceTest, FarPointerTokensNameLivePointersOnly) {
  int x = 1, y = 2;
  // Null and 0 stand for each other in both directions, and releasing 0 does nothing.
  EXPECT_EQ(win::MakeFarPointer(nullptr), 0);
  EXPECT_EQ(win::FarPointer(0), nullptr);
  win::ReleaseFarPointer(0);

  const win::LPARAM tx = win::MakeFarPointer(&x);
  const win::LPARAM ty = win::MakeFarPointer(&y);
  EXPECT_NE(win::HIWORD(static_cast<win::DWORD>(tx)), 0);
  EXPECT_NE(tx, ty);
  EXPECT_EQ(win::FarPointerTo<int>(tx), &x);
  EXPECT_EQ(win::FarPointerTo<int>(ty), &y);
  EXPECT_EQ(kernel().live_far_pointers(), 2u);

  win::ReleaseFarPointer(tx);
  EXPECT_EQ(win::FarPointer(tx), nullptr);
  // y now has two live tokens, ty and this one, and each must be released by itself.
  const win::LPARAM reused = win::MakeFarPointer(&y);  // takes the freed selector
  EXPECT_NE(reused, tx);
  EXPECT_EQ(win::FarPointer(tx), nullptr);  // the stale token still names nothing
  EXPECT_EQ(win::FarPointerTo<int>(reused), &y);
  EXPECT_EQ(win::FarPointer(0x12345678), nullptr);
  EXPECT_DEATH(win::ReleaseFarPointer(tx), "not live");
  win::ReleaseFarPointer(reused);
  win::ReleaseFarPointer(ty);
  EXPECT_EQ(kernel().live_far_pointers(), 0u);
}

}  // namespace
}  // namespace kernel_test
