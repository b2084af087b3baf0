// Passwords whose encoding begins and ends with the same quote, through the built
// executable: set in the change-password dialog, typed at the saver's prompt, and
// changed again with the old one. A reader that dropped the quotes would lock the user
// out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/password/password_fixture.h"
#include "tests/saver/child_process.h"

namespace {

// Found with EncodePassword; the test checks that each still encodes so.
const struct QuotedCase {
  const char* typed;
  const char* encoded;
} quotedPasswords[] = {
    {"axix", "'Lz'"},
    {"LxDx", "'Az'"},  // the encoding ignores case
    {"br6pa", "\"JuC\""},
    {"er6pa", "\"MuC\""},
};

constexpr std::string_view protectedProfile =
    "[Screen Saver.Zemlaro]\nintroType=-3\n[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n";

class QuotedPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ProgramBinary().empty()) GTEST_SKIP() << "SPIEGELFLUG_BINARY is not set";
  }
  ChildRun Run(const std::string& script, const std::string& commandLine) {
    const std::string dir = folder_.path().string();
    WriteFile(folder_.path() / "input.txt", script);
    // Without --ticks a saver that never wakes runs until the timeout kills it.
    return RunProgram(
        {"--headless", "--windows-dir", dir, "--input", dir + "/input.txt", commandLine}, 10);
  }
  // The first password, typed twice in the change-password dialog; the configuration
  // dialog is left with Cancel.
  ChildRun SetPassword(const std::string& password) {
    return Run("100 key shift+tab\n200 key space\n300 text " + password + "\n400 key tab\n" +
                   "500 text " + password + "\n600 key return\n700 key escape\n",
               "/c");
  }
  ChildRun ChangePassword(const std::string& old, const std::string& password) {
    return Run("100 key shift+tab\n200 key space\n300 text " + old + "\n400 key tab\n" +
                   "500 text " + password + "\n600 key tab\n700 text " + password +
                   "\n800 key return\n900 key escape\n",
               "/c");
  }
  ChildRun Wake(const std::string& password) {
    return Run("500 key a\n1000 text " + password + "\n1100 key return\n", "/s");
  }
  std::string ControlIni() const { return ReadFile(folder_.path() / "control.ini"); }
  void WriteControlIni(std::string_view text) { WriteFile(folder_.path() / "control.ini", text); }

  TemporaryFolder folder_;
};

TEST_F(QuotedPasswordTest, APasswordSetInTheDialogWakesTheSaverAndCanBeChanged) {
  for (const QuotedCase& c : quotedPasswords) {
    SCOPED_TRACE(c.typed);
    ASSERT_EQ(Encoded(c.typed), c.encoded);
    WriteControlIni(protectedProfile);

    const ChildRun set = SetPassword(c.typed);
    ASSERT_TRUE(set.exited && set.exitStatus == 1) << set.errorOutput;
    ASSERT_NE(ControlIni().find(std::string("Password=") + c.encoded + "\n"), std::string::npos)
        << ControlIni();

    const ChildRun wake = Wake(c.typed);
    EXPECT_TRUE(wake.exited) << "the saver never woke";
    EXPECT_EQ(wake.exitStatus, 0) << wake.errorOutput;

    // The old password is accepted as the old one, so the new one is stored.
    const ChildRun change = ChangePassword(c.typed, "neu");
    ASSERT_TRUE(change.exited && change.exitStatus == 1) << change.errorOutput;
    EXPECT_NE(ControlIni().find("Password=" + Encoded("neu") + "\n"), std::string::npos)
        << ControlIni();
  }
}

TEST_F(QuotedPasswordTest, AQuotedValueThatAnotherProgramWroteMatchesAsWritten) {
  for (const QuotedCase& c : quotedPasswords) {
    SCOPED_TRACE(c.typed);
    WriteControlIni(std::string(protectedProfile) + "[ScreenSaver]\r\nPassword = " + c.encoded +
                    " \r\n");
    const ChildRun wake = Wake(c.typed);
    EXPECT_TRUE(wake.exited) << "the saver never woke";
    EXPECT_EQ(wake.exitStatus, 0) << wake.errorOutput;
  }
}

}  // namespace
