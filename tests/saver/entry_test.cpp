// WinMain: the mode chosen from the whole command line, Pen Windows, the help hook, the
// exit codes; runs of the whole program in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "program/resources/module.h"
#include "program/saver/animation.h"
#include "program/shell/wake.h"
#include "tests/saver/saver_fixture.h"
#include "tests/saver/saver_state.h"

namespace {

// Escape: it wakes the saver and cancels the configuration dialog, so every mode ends.
host::TimedInput KeyAt(std::uint32_t ms) {
  win::InputEvent key;
  key.kind = win::InputEvent::Kind::key_down;
  key.virtual_key = win::VK_ESCAPE;
  key.character = 27;
  return {ms, key};
}

// Escape ends the configuration dialog, which waits for its user.
host::TimedInput EscapeAt(std::uint32_t ms) {
  win::InputEvent key;
  key.kind = win::InputEvent::Kind::key_down;
  key.virtual_key = win::VK_ESCAPE;
  return {ms, key};
}

class EntryTest : public SaverTest {
 protected:
  // Runs the program with Escape pressed at 1050 ms, as the host would.
  win::RunResult Run(const std::string& commandLine) {
    // The saver keeps its state in globals such as saverWindow and RectangleRing, which outlive a
    // run within this process. Without the reset, a window handle from an earlier run would upset
    // the checks that no window was made.
    ResetSaverStateForTests();
    StartPlatform(640, 480, 1000, {KeyAt(1050)});
    return platform().run(spiegelflugModule, commandLine);
  }
};

TEST_F(EntryTest, SaverSwitchesInAnyCaseRunTheSaverUntilInput) {
  // The slash or dash is optional and the letter may have either case.
  for (const char* line : {"/s", "/S", "-s", "-S", "s", "S"}) {
    SCOPED_TRACE(line);
    const win::RunResult result = Run(line);
    EXPECT_EQ(result.ending, win::RunResult::Ending::returned) << result.message;
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(saverWindow) << "the saver window was made";
    // The global still holds the handle after the window is gone, so the check above shows that it
    // was created and this one that it was destroyed.
    EXPECT_FALSE(win::IsWindow(saverWindow)) << "and destroyed by the key press";
    EXPECT_GT(RectangleRing.drawn, 0) << "the rectangles ran until the key";
    EXPECT_EQ(platform().user().hook_count(), 0u) << "the help hook is removed";
    EXPECT_EQ(platform().kernel().live_proc_instances(), 0u);
  }
}

TEST_F(EntryTest, EverythingElseOpensTheConfigurationWithExitCodeOne) {
  // The switch must be the whole command line: one blank before or after "/s" is enough to open
  // the configuration instead. Exit code 1 tells this mode from the saver, which returns 0.
  for (const char* line : {"", "/s x", "/s ", " /s", "/c", "/C", "-c", "c", "/c:1234", "x",
                           "/ss", "-"}) {
    SCOPED_TRACE(testing::Message() << '"' << line << '"');
    const win::RunResult result = Run(line);
    EXPECT_EQ(result.ending, win::RunResult::Ending::returned) << result.message;
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_FALSE(saverWindow);
    EXPECT_EQ(platform().user().hook_count(), 0u);
  }
}

TEST_F(EntryTest, TimerTicksAtTheSpeedInterval) {
  WriteControlIni("[Screen Saver.Zemlaro]\nintroType=-3\n"
                  "[Screen Saver.Zemlaro Spiegelflug]\nSpeed=100\n");
  ResetSaverStateForTests();
  StartPlatform(640, 480, 1000, {KeyAt(1050)});
  std::vector<std::uint32_t> ticks;
  // Set before the run starts, so that the first tick is recorded too.
  platform().user().set_dispatch_observer([&](const win::MSG& message) {
    if (message.message == win::WM_TIMER) ticks.push_back(message.time);
  });
  const win::RunResult result = platform().run(spiegelflugModule, "/s");
  EXPECT_EQ(result.exit_code, 0);
  // With an interval of 100 ms, ticks fall at 100, 200 and so on up to 1000. The key at 1050 ends
  // the run before the one due at 1100, which leaves ten.
  ASSERT_EQ(ticks.size(), 10u);
  for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], 100 * (i + 1));
  EXPECT_EQ(RectangleRing.drawn, 5) << "ten steps, held at usedObjects";
}

TEST_F(EntryTest, AnotherRunningCopyEndsSaverModeAtOnceButNotConfiguration) {
  ResetSaverStateForTests();
  StartPlatform(640, 480, 1000, {KeyAt(1050)});
  // Loaded before the run, so the program finds itself to be the second copy.
  platform().kernel().load_module(spiegelflugModule);  // the copy that already runs
  win::RunResult result = platform().run(spiegelflugModule, "/s");
  EXPECT_EQ(result.ending, win::RunResult::Ending::returned);
  EXPECT_EQ(result.exit_code, 0);
  // Exit code 0 is also what a normal saver run returns; only the missing window and hook show
  // that it stopped early.
  EXPECT_FALSE(saverWindow);
  EXPECT_TRUE(platform().user().top_level_windows().empty());
  EXPECT_EQ(platform().user().hook_count(), 0u);

  // The second half starts on a fresh platform, so the other copy has to be loaded again.
  ResetSaverStateForTests();
  StartPlatform(640, 480, 1000, {KeyAt(1050)});
  platform().kernel().load_module(spiegelflugModule);
  result = platform().run(spiegelflugModule, "/c");
  EXPECT_EQ(result.exit_code, 1);
}

// RecordPenApp is a free function with no captures, so its calls are gathered here. The test
// clears the list before each run.
std::vector<std::pair<win::WORD, win::BOOL>> penCalls;
void RecordPenApp(win::WORD flags, win::BOOL registering) {
  penCalls.emplace_back(flags, registering);
}

TEST_F(EntryTest, PenWindowsIsRegisteredAtTheStartAndReleasedAtTheEnd) {
  for (const char* line : {"/s", "/c", ""}) {
    SCOPED_TRACE(line);
    penCalls.clear();
    ResetSaverStateForTests();
    StartPlatform(640, 480, 1000, {KeyAt(1050), EscapeAt(1100)});
    platform().kernel().install_pen_windows(RecordPenApp);
    platform().run(spiegelflugModule, line);
    const std::vector<std::pair<win::WORD, win::BOOL>> expected = {
        {win::RPA_DEFAULT, win::TRUE}, {win::RPA_DEFAULT, win::FALSE}};
    // Comparing the whole list checks the order and the number of calls: one registration, then
    // one release, in saver and configuration mode alike.
    EXPECT_EQ(penCalls, expected);
  }
  // Without Pen Windows it is never called.
  penCalls.clear();
  // Run starts a platform on which RecordPenApp is not installed.
  Run("/s");
  EXPECT_TRUE(penCalls.empty());
}

}  // namespace
