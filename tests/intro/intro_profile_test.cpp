// The choice's use of control.ini: the key is read once, -1 is written back when it was
// read (also when missing), and nothing else of the file changes.
#include <gtest/gtest.h>

#include <string>

#include "intro_fixture.h"
#include "platform/platform.h"
#include "program/intro/intro.h"

namespace intro_test {
namespace {

// Other sections, a comment, blank lines, odd spacing, a byte that is not valid text
// and CRLF endings, all of which must survive the write-back byte for byte.
const std::string otherEntries =
    "; written by hand\r\n"
    "[ScreenSaver]\r\n"
    "Password=\xC4\xFF\x01X\r\n"
    "\r\n"
    "[Screen Saver.Zemlaro Spiegelflug]\r\n"
    "Speed = 50\r\n";

// The file with the one line that holds `key` taken out, line ending included.
std::string WithoutLine(std::string text, const std::string& line_start) {
  const auto at = text.find(line_start);
  if (at == std::string::npos) return text;
  const auto end = text.find('\n', at);
  text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
  return text;
}

TEST(IntroProfile, MissingKeyIsWrittenInItsSectionAndNothingElseChanges) {
  const std::string original = otherEntries +
                               "[Screen Saver.Zemlaro]\r\n"
                               "otherSaverKey=7\r\n"
                               "\r\n"
                               "[Desktop]\r\n"
                               "Wallpaper=(none)\r\n";
  IntroRun run(640, 480, std::nullopt, 0x2468, original);
  ASSERT_EQ(IntroStep(run.window()), 1);
  const std::string now = run.control_ini();
  EXPECT_NE(now.find("introType=-1"), std::string::npos) << now;
  EXPECT_EQ(win::GetPrivateProfileInt("Screen Saver.Zemlaro", "introType", 99, "control.ini"), -1);
  // The key belongs to the collection's section, before the next section begins.
  EXPECT_LT(now.find("introType=-1"), now.find("[Desktop]"));
  EXPECT_GT(now.find("introType=-1"), now.find("[Screen Saver.Zemlaro]"));
  EXPECT_EQ(WithoutLine(now, "introType=-1"), original);
}

TEST(IntroProfile, MissingSectionIsAddedAfterEverythingElse) {
  IntroRun run(640, 480, std::nullopt, 0x2468, otherEntries);
  ASSERT_EQ(IntroStep(run.window()), 1);
  const std::string now = run.control_ini();
  EXPECT_EQ(now.substr(0, otherEntries.size()), otherEntries);
  EXPECT_EQ(win::GetPrivateProfileInt("Screen Saver.Zemlaro", "introType", 99, "control.ini"), -1);
}

TEST(IntroProfile, NoFileAtAllGetsTheKey) {
  IntroRun run(640, 480, std::nullopt);
  ASSERT_FALSE(run.control_ini_exists());
  ASSERT_EQ(IntroStep(run.window()), 1);
  EXPECT_EQ(win::GetPrivateProfileInt("Screen Saver.Zemlaro", "introType", 99, "control.ini"), -1);
}

// An explicit -1 is written back too, and leaves the file as it was.
TEST(IntroProfile, ExplicitRandomIsWrittenBackUnchanged) {
  const std::string original = otherEntries + "[Screen Saver.Zemlaro]\r\nintroType=-1\r\n";
  IntroRun run(640, 480, std::nullopt, 0x2468, original);
  ASSERT_EQ(IntroStep(run.window()), 1);
  EXPECT_EQ(run.control_ini(), original);
}

// Values that are not -1 are never written: -3 switches the intro off without touching
// the file or the screen and without taking a DC.
TEST(IntroProfile, NoIntroWritesNothingAndTakesNoDeviceContext) {
  for (int value : {-3, -2, 5, 27}) {
    SCOPED_TRACE(value);
    const std::string original =
        otherEntries + "[Screen Saver.Zemlaro]\r\nintroType=" + std::to_string(value) + "\r\n";
    IntroRun run(640, 480, std::nullopt, 0x2468, original);
    if (value == -3) {
      run.platform().faults().fail_next(win::Service::GetDC, 1);
      for (int tick = 0; tick < 5; ++tick) EXPECT_EQ(IntroStep(run.window()), 0);
      // Still armed: GetDC was never called.
      EXPECT_TRUE(run.platform().faults().should_fail(win::Service::GetDC));
      EXPECT_EQ(run.screen(), run.desktop());
    } else {
      EXPECT_EQ(IntroStep(run.window()), 1);
    }
    EXPECT_EQ(run.control_ini(), original);
  }
}

// The key is read once per run: a value changed after the choice changes nothing.
TEST(IntroProfile, ReadOncePerRun) {
  IntroRun run(640, 480, -2);
  EXPECT_EQ(IntroStep(run.window()), 1);
  win::WritePrivateProfileString("Screen Saver.Zemlaro", "introType", "5", "control.ini");
  for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(IntroStep(run.window()), 0);
}

// A failed write of -1 changes nothing in memory: the random intro runs all the same.
TEST(IntroProfile, FailedWriteBackStillRunsTheRandomIntro) {
  IntroRun run(640, 480, std::nullopt);
  run.platform().faults().fail_next(win::Service::ProfileWrite, 1);
  EXPECT_EQ(IntroStep(run.window()), 1);
  EXPECT_FALSE(run.control_ini_exists());
}

}  // namespace
}  // namespace intro_test
