// The clock services read the backend's clock: the headless run's virtual time.
#include "tests/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

class ClockTest : public KernelTest {};

TEST_F(ClockTest, ClockComesFromTheBackend) {
  win::LONG stored = 0;
  const win::LONG now = win::time(&stored);
  // 5,000,000,000 seconds keep their low 32 bits, as a 32-bit time_t holds them.
  EXPECT_EQ(now, static_cast<win::LONG>(5'000'000'000 - 4'294'967'296));
  EXPECT_EQ(stored, now);
  EXPECT_EQ(win::time(nullptr), now);
  EXPECT_EQ(win::GetCurrentTime(), 0u);
  win::InputEvent ignored;
  ASSERT_EQ(backend().wait_input(2500, ignored), win::WaitOutcome::deadline);
  EXPECT_EQ(win::GetCurrentTime(), 2500u);
  EXPECT_EQ(win::time(nullptr), now + 2);
}

}  // namespace
}  // namespace kernel_test
