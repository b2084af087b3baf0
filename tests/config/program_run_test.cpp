// Configuration mode through the built executable, as the control panel starts it.
#include <gtest/gtest.h>

#include <string>

#include "tests/saver/child_process.h"
#include "tests/saver/saver_fixture.h"

namespace {

// Starts the built program as a child process with a temporary folder as its Windows directory, so
// input script and control.ini lie side by side there. Both runs of a test share the folder.
class ConfigBinaryTest : public ::testing::Test {
 protected:
  ChildRun RunWithInput(const std::string& script, const std::string& commandLine) {
    WriteFile(folder_.path() / "input.txt", script);
    return RunProgram({"--headless", "--windows-dir", folder_.path().string(), "--input",
                       (folder_.path() / "input.txt").string(), commandLine});
  }
  // Gives the file's contents, not its path.
  std::string ControlIni() const { return ReadFile(folder_.path() / "control.ini"); }

 private:
  TemporaryFolder folder_;
};

TEST_F(ConfigBinaryTest, OkAndCancelBothEndWithExitCodeOne) {
  if (ProgramBinary().empty()) GTEST_SKIP() << "SPIEGELFLUG_BINARY is not set";
  ChildRun cancel = RunWithInput("100 text 250\n200 key escape\n", "/c");
  ASSERT_TRUE(cancel.exited) << cancel.errorOutput;
  EXPECT_EQ(cancel.exitStatus, 1) << cancel.errorOutput;
  // This also makes sure that the values found after the second run were written by that run.
  EXPECT_EQ(ControlIni(), "") << "Cancel writes nothing";

  // Any other command line opens the dialog too, without owner.
  ChildRun ok = RunWithInput("100 text 250\n200 key return\n", "/c:1234");
  ASSERT_TRUE(ok.exited) << ok.errorOutput;
  EXPECT_EQ(ok.exitStatus, 1) << ok.errorOutput;
  // The typed 250 replaced the whole default of 100, which was selected when the dialog opened.
  EXPECT_NE(ControlIni().find("Speed=250"), std::string::npos) << ControlIni();
  EXPECT_NE(ControlIni().find("PWProtected=0"), std::string::npos);
}

}  // namespace
