// The drawing-only savers end together: the group's end ends every child at once, and a
// child that ends by itself makes the owner's process receive SIGTERM.
#include "host/monitors/saver_group.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using host::monitors::SaverGroup;

// Signal 0 delivers nothing and only checks that the process exists. A child that has ended but
// isn't reaped still counts as alive, so false for a child means it was also waited for.
bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

// A signal handler changes this while the test reads it, hence volatile sig_atomic_t.
volatile sig_atomic_t terminations = 0;
extern "C" void count_termination(int) { terminations = terminations + 1; }

TEST(SaverGroup, EndingTheGroupEndsEveryChildAtOnce) {
  std::string error;
  std::unique_ptr<SaverGroup> group =
      SaverGroup::start("/bin/sleep", {{"30"}, {"30"}}, error);
  ASSERT_TRUE(group) << error;
  // The ids are copied because the group is gone when they are checked again.
  const std::vector<pid_t> pids = group->pids();
  ASSERT_EQ(pids.size(), 2u);
  for (pid_t pid : pids) EXPECT_TRUE(alive(pid));
  const auto started = std::chrono::steady_clock::now();
  group.reset();
  // The children would sleep for 30 s, so ending within 900 ms means they were stopped, not waited
  // out.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
  // Reaped, so the ids name nothing any more.
  for (pid_t pid : pids) EXPECT_FALSE(alive(pid));
}

TEST(SaverGroup, AChildThatDiesMakesTheOwnerEndItsRun) {
  struct sigaction action {}, previous{};
  action.sa_handler = count_termination;
  sigemptyset(&action.sa_mask);
  // The handler must be in place before the group starts: by default SIGTERM would end the test
  // program itself.
  sigaction(SIGTERM, &action, &previous);
  terminations = 0;
  std::string error;
  std::unique_ptr<SaverGroup> group =
      SaverGroup::start("/bin/sleep", {{"30"}, {"30"}}, error);
  ASSERT_TRUE(group) << error;
  ::kill(group->pids()[1], SIGKILL);
  // Polls for up to 200 x 10 ms, about 2 s, and leaves early once the signal arrives.
  for (int i = 0; i < 200 && terminations == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(terminations, 1);
  const pid_t survivor = group->pids()[0];
  group.reset();
  EXPECT_FALSE(alive(survivor));
  sigaction(SIGTERM, &previous, nullptr);
}

TEST(SaverGroup, AProgramThatCannotStartEndsTheGroupToo) {
  struct sigaction action {}, previous{};
  action.sa_handler = count_termination;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &previous);
  terminations = 0;
  std::string error;
  std::unique_ptr<SaverGroup> group = SaverGroup::start("/nonexistent/saver", {{"x"}}, error);
  // A program that can't be started still yields a group; the failure shows only later, as
  // SIGTERM.
  ASSERT_TRUE(group) << error;
  for (int i = 0; i < 200 && terminations == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(terminations, 1);
  sigaction(SIGTERM, &previous, nullptr);
}

}  // namespace
