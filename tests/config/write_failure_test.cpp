// What the dialogs do when control.ini cannot be written: they say so in a message box
// and stay open, and nothing claims that a setting or the password was stored.
#include <gtest/gtest.h>

#include <string>

#include "platform/user/dialog_manager.h"
#include "tests/config/config_fixture.h"

namespace {

constexpr const char* saverTitle = "ZEMLARO: SPIEGELFLUG";
constexpr const char* configureCaption = "Zemlaro: Spiegelflug";
constexpr const char* changeCaption = "\xC4" "ndere Kennwort...";
constexpr const char* protectionOn = "[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n";

class WriteFailureTest : public ConfigTest {
 protected:
  // Runs the script with the next `failures` profile writes failing.
  win::RunResult RunFailing(const Script& script, int failures) {
    Start(script);
    win::Platform::current().faults().fail_next(win::Service::ProfileWrite, failures);
    return RunProgram("/c");
  }
  const std::optional<win::user::MessageBoxRecord>& LastBox() {
    return win::Platform::current().user().dialogs().last_message_box();
  }
};

TEST_F(WriteFailureTest, AFailedOkSaysSoKeepsTheDialogOpenAndASecondOkWrites) {
  WriteControlIni(protectionOn);
  // OK, the box, Enter to close it, OK again.
  const win::RunResult result = RunFailing(
      Script().key("return").probe().key("return").probe().key("return"), 1);
  EXPECT_EQ(result.exit_code, 1) << result.message;
  ASSERT_TRUE(LastBox().has_value()) << "the failed write was not said";
  EXPECT_EQ(LastBox()->text, "Die Einstellungen konnten nicht gespeichert werden.");
  EXPECT_EQ(LastBox()->caption, saverTitle);
  EXPECT_EQ(picture(0).caption, saverTitle) << "the box is up";
  EXPECT_EQ(picture(1).caption, configureCaption) << "the dialog stayed open";
  // The second OK wrote every key.
  EXPECT_EQ(Profile("Screen Saver.Zemlaro Spiegelflug", "PWProtected"), "1");
  EXPECT_EQ(Profile("Screen Saver.Zemlaro Spiegelflug", "Speed"), "100");
}

TEST_F(WriteFailureTest, OneFailedWriteStopsTheOthersSoNothingAfterItIsTried) {
  WriteControlIni("");
  // The first write fails; had the others been tried they would have written.
  RunFailing(Script().key("return").key("return").key("escape"), 1);
  EXPECT_EQ(ReadControlIni(), "");
}

TEST_F(WriteFailureTest, AFailedPasswordWriteSaysSoAndLeavesTheOldPassword) {
  WriteControlIni(protectionOn);
  const Script script = Script()
                            .key("shift+tab")
                            .key("space")  // opens the change-password dialog
                            .text("neu")
                            .key("tab")
                            .text("neu")
                            .key("return")
                            .probe()
                            .key("return")
                            .probe()
                            .key("escape")
                            .key("escape");
  const win::RunResult result = RunFailing(script, 1);
  EXPECT_EQ(result.exit_code, 1) << result.message;
  ASSERT_TRUE(LastBox().has_value());
  EXPECT_EQ(LastBox()->text,
            "Das Kennwort konnte nicht gespeichert werden; es bleibt unver\xE4ndert.");
  EXPECT_EQ(LastBox()->caption, saverTitle);
  EXPECT_EQ(picture(1).caption, changeCaption) << "the dialog did not end as if it had written";
  EXPECT_EQ(Profile("ScreenSaver", "Password"), "");
  EXPECT_EQ(ReadControlIni(), protectionOn);
}

}  // namespace
