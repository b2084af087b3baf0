// The drawing-only savers end together: the group's end ends every child at once, and a
// child that ends by itself makes the owner's process receive SIGTERM and end its run
// as a group that ended. A group may wait for every child's start report, and fails when
// one ends or stays silent before it reports.
#include "host/monitors/saver_group.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "host/live/stop_signal.h"

namespace {

using host::monitors::SaverGroup;

// Signal 0 delivers nothing and only asks whether the pid can be signalled. A child that has
// exited but was not waited for still answers as alive, so a false result shows that the group has
// reaped it as well as ended it.
bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

// Signal handlers may only touch objects of this kind. The polling loops read it while the handler
// writes it, and volatile makes each pass read it again.
volatile sig_atomic_t terminations = 0;
extern "C" void count_termination(int) { terminations = terminations + 1; }

TEST(SaverGroup, EndingTheGroupEndsEveryChildAtOnce) {
  std::string error;
  std::unique_ptr<SaverGroup> group =
      SaverGroup::start("/bin/sleep", {{"30"}, {"30"}}, error);
  ASSERT_TRUE(group) << error;
  // Copied out, because the group is gone when the ids are checked again after the reset.
  const std::vector<pid_t> pids = group->pids();
  ASSERT_EQ(pids.size(), 2u);
  for (pid_t pid : pids) EXPECT_TRUE(alive(pid));
  // Both children would sleep for 30 s, so finishing within 900 ms means that destroying the group
  // ended them instead of waiting for them.
  const auto started = std::chrono::steady_clock::now();
  group.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
  // Reaped, so the ids name nothing any more.
  for (pid_t pid : pids) EXPECT_FALSE(alive(pid));
}

TEST(SaverGroup, AChildThatDiesMakesTheOwnerEndItsRun) {
  struct sigaction action {}, previous{};
  action.sa_handler = count_termination;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &previous);
  terminations = 0;
  std::string error;
  std::unique_ptr<SaverGroup> group =
      SaverGroup::start("/bin/sleep", {{"30"}, {"30"}}, error);
  ASSERT_TRUE(group) << error;
  ::kill(group->pids()[1], SIGKILL);
  // The signal arrives at some later moment, so this polls for it: 200 passes of 10 ms, about 2 s
  // at most, and it leaves early once the count moves.
  for (int i = 0; i < 200 && terminations == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(terminations, 1);
  // The test's own handler only counts, so the end request and its status must have been set by
  // the group before or while it raised the signal.
  EXPECT_TRUE(host::end_requested());
  EXPECT_EQ(host::requested_end_status(), host::exit_group_ended);
  const pid_t survivor = group->pids()[0];
  group.reset();
  EXPECT_FALSE(alive(survivor));
  // The disposition belongs to the whole process; left in place, the counting handler would
  // swallow a SIGTERM in later tests.
  sigaction(SIGTERM, &previous, nullptr);
}

TEST(SaverGroup, AProgramThatCannotStartEndsTheGroupToo) {
  struct sigaction action {}, previous{};
  action.sa_handler = count_termination;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &previous);
  terminations = 0;
  std::string error;
  // No start wait is passed here, so start still hands back a group for a program that does not
  // exist. The failure only shows afterwards, as the SIGTERM that any ended child causes.
  std::unique_ptr<SaverGroup> group = SaverGroup::start("/nonexistent/saver", {{"x"}}, error);
  ASSERT_TRUE(group) << error;
  for (int i = 0; i < 200 && terminations == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(terminations, 1);
  sigaction(SIGTERM, &previous, nullptr);
}

// A child of the test: a shell line, which finds its report descriptor in the variable.
std::vector<std::string> shell(const std::string& line) { return {"-c", line}; }
// The shell puts the descriptor number in place of the variable: with 7 in it, the line runs
// "printf s >&7". The closing semicolon lets a test append what the child does after its report.
const std::string report = "printf s >&$" + std::string(SaverGroup::started_variable) + "; ";

TEST(SaverGroup, AStartWaitSucceedsOnlyWhenEveryChildReports) {
  using std::chrono::milliseconds;
  const struct {
    const char* what;
    std::vector<std::vector<std::string>> children;
    // An upper bound, not a delay. Only the silent child uses up its 300 ms; the 10000 ms cases
    // are decided earlier, by a report or by a child's end.
    milliseconds wait;
    const char* error;  // nullptr: started
  } cases[] = {
      {"both report", {shell(report + "exec sleep 30"), shell(report + "exec sleep 30")},
       milliseconds(10000), nullptr},
      {"one ends without a word", {shell(report + "exec sleep 30"), shell("exit 0")},
       milliseconds(10000), "ended before it showed its first picture"},
      {"one stays silent", {shell(report + "exec sleep 30"), shell("exec sleep 30")},
       milliseconds(300), "did not show its first picture within 300 ms"},
      {"one reports and then ends", {shell(report + "exit 3")}, milliseconds(10000), nullptr},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    std::string error;
    std::unique_ptr<SaverGroup> group =
        SaverGroup::start("/bin/sh", test.children, error, test.wait);
    if (test.error == nullptr) {
      EXPECT_TRUE(group) << error;
    } else {
      EXPECT_FALSE(group);
      EXPECT_NE(error.find(test.error), std::string::npos) << error;
    }
  }
}

// The second child blocks in its read until the first has written its pid and the go word, so the
// group cannot fail before there is a pid to check. As exec keeps the process id, the number
// printed by the first shell also names the sleep that replaces it.
TEST(SaverGroup, AFailedStartWaitEndsTheChildrenThatDidStart) {
  // The first child tells the test its pid and then lets the second one end.
  int pid_pipe[2], go_pipe[2];
  ASSERT_EQ(::pipe(pid_pipe), 0);
  ASSERT_EQ(::pipe(go_pipe), 0);
  const std::string first = "echo $$ >&" + std::to_string(pid_pipe[1]) + "; echo go >&" +
                            std::to_string(go_pipe[1]) + "; " + report + "exec sleep 30";
  const std::string second = "read word <&" + std::to_string(go_pipe[0]) + "; exit 1";
  std::string error;
  std::unique_ptr<SaverGroup> group = SaverGroup::start(
      "/bin/sh", {shell(first), shell(second)}, error, std::chrono::milliseconds(10000));
  // The test's copy of the writing end must go before the read below: while it is open, an empty
  // pipe would block instead of reporting its end.
  for (int fd : {pid_pipe[1], go_pipe[0], go_pipe[1]}) ::close(fd);
  EXPECT_FALSE(group);
  char text[32] = {};
  // One byte less than the buffer is read, so the zero after the digits survives for atol.
  ASSERT_GT(::read(pid_pipe[0], text, sizeof text - 1), 0);
  ::close(pid_pipe[0]);
  EXPECT_FALSE(alive(static_cast<pid_t>(std::atol(text))));
}

// Unusable values come first and the real descriptor last, because reporting through it closes it.
// The value 2 names an open descriptor and is refused all the same, and digits followed by other
// text do not count as a number.
TEST(SaverGroup, TheChildTakesItsReportDescriptorFromTheEnvironmentOnce) {
  int report_pipe[2];
  ASSERT_EQ(::pipe(report_pipe), 0);
  const struct {
    std::string value;
    bool taken;
  } cases[] = {{"", false}, {"x", false}, {"2", false}, {"99999", false},
               {std::to_string(report_pipe[1]) + "x", false},
               {std::to_string(report_pipe[1]), true}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.value);
    ::setenv(SaverGroup::started_variable, test.value.c_str(), 1);
    int descriptor = SaverGroup::take_started_report();
    // The variable is removed for refused values too, so a program started later from this process
    // cannot find it.
    EXPECT_EQ(std::getenv(SaverGroup::started_variable), nullptr);
    EXPECT_EQ(descriptor >= 0, test.taken);
    if (descriptor < 0) continue;
    // Without this flag a program started by the child would inherit the writing end and keep the
    // pipe open.
    EXPECT_EQ(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    SaverGroup::report_started(descriptor);
    EXPECT_EQ(descriptor, -1);
    char word = 0;
    EXPECT_EQ(::read(report_pipe[0], &word, 1), 1);
    // The writing end is closed: nothing more comes.
    EXPECT_EQ(::read(report_pipe[0], &word, 1), 0);
  }
  ::close(report_pipe[0]);
}

}  // namespace
