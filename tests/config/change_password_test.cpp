// The change-password dialog, opened from the configuration dialog's button 109: its
// states as the user types, the two refusals, and what it writes.
#include <gtest/gtest.h>

#include <string>

#include "platform/user/dialog_manager.h"
#include "program/password/change_password.h"
#include "tests/config/config_fixture.h"

namespace {

// The tests tell by the caption which window was active at a probe: this one for the
// change-password dialog, the next for the configuration dialog.
constexpr const char* changeCaption = "\xC4" "ndere Kennwort...";
constexpr const char* configureCaption = "Zemlaro: Spiegelflug";
// Every test writes this section before opening the dialog, because Open counts on button 109
// being enabled. The password itself lives in another section, [ScreenSaver].
constexpr const char* protectionOn = "[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n";

// Builds its scripts from Open, the test's own input and Leave. Leave ends each of them because
// the configuration dialog is still open once the change-password dialog has gone, and only
// closing it lets the program return its exit code.
class ChangePasswordTest : public ConfigTest {
 protected:
  // Opens the change-password dialog: from field 101 Shift+Tab reaches the enabled
  // button 109, and Space presses it.
  static Script Open() { return Script().key("shift+tab").key("space"); }
  // Ends the configuration dialog without writing its own settings.
  static Script Leave() { return Script().key("escape"); }

  // Writes both sections at once, so control.ini holds the protection switch as well as the
  // encoded password.
  void StorePassword(const char* password) {
    WriteControlIni(std::string(protectionOn) + PasswordProfile(password));
  }
  std::string StoredPassword() { return Profile("ScreenSaver", "Password"); }
  // Cuts the bare encoding out of the profile text, without the '=' before it and the line feed
  // after it. For "alt" the '=' is at 22 and the text has 27 characters, which leaves 27 - 22 - 2
  // = 3. The first '=' is the separator, so one inside the encoding would do no harm.
  std::string Encoded(const char* password) {
    const std::string line = PasswordProfile(password);
    return line.substr(line.find('=') + 1, line.size() - line.find('=') - 2);
  }
  const std::optional<win::user::MessageBoxRecord>& LastBox() {
    return win::Platform::current().user().dialogs().last_message_box();
  }
};

TEST_F(ChangePasswordTest, WithoutAPasswordOnlyTheNewFieldsCountAndEnterCancels) {
  WriteControlIni(protectionOn);
  // The four probes see the dialog as opened, with "a" in field 105, with that field emptied
  // again, and whatever is active after Enter.
  const win::RunResult result = Run(Open()
                                        .probe()
                                        .text("a")
                                        .probe()
                                        .key("back")
                                        .probe()
                                        .key("return")
                                        .probe()
                                        .then(Leave()));
  EXPECT_EQ(result.exit_code, 1) << result.message;
  const DialogPicture& opened = picture(0);
  EXPECT_EQ(opened.caption, changeCaption);
  EXPECT_FALSE(opened[104].enabled);
  EXPECT_FALSE(opened[100].enabled);
  EXPECT_TRUE(opened[105].enabled);
  EXPECT_TRUE(opened[106].enabled);
  EXPECT_FALSE(opened[1].enabled);
  EXPECT_EQ(opened.defaultId, 2) << "Cancel";
  EXPECT_EQ(opened.focusId, 105);

  EXPECT_TRUE(picture(1)[1].enabled) << "one character enables OK";
  EXPECT_EQ(picture(1).defaultId, 1);
  EXPECT_FALSE(picture(2)[1].enabled) << "and deleting it disables it again";
  EXPECT_EQ(picture(2).defaultId, 2);

  // Enter presses the default button. With both new fields empty that is Cancel, so the
  // configuration dialog is active again.
  EXPECT_EQ(picture(3).caption, configureCaption) << "Enter cancelled";
  EXPECT_EQ(ReadControlIni(), protectionOn) << "nothing was written";
}

TEST_F(ChangePasswordTest, SettingTheFirstPasswordWritesItsEncodingIgnoringCase) {
  WriteControlIni(protectionOn);
  const win::RunResult result =
      Run(Open().text("Geheim").key("tab").text("gEHEIM").key("return").probe().then(Leave()));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(picture(0).caption, configureCaption) << "the dialog ended";
  // The two entries differ in every letter's case. They are accepted as equal, and what is stored
  // matches the encoding of the upper-case form.
  EXPECT_EQ(StoredPassword(), Encoded("GEHEIM"));
  EXPECT_EQ(StoredPassword().size(), 6u);
  EXPECT_FALSE(LastBox().has_value()) << "no complaint";
}

TEST_F(ChangePasswordTest, ANewPasswordTakesAtMostTwentyCharacters) {
  WriteControlIni(protectionOn);
  const std::string typed = "abcdefghijklmnopqrstuvwxy";  // 25
  Run(Open().text(typed).key("tab").text(typed).key("return").then(Leave()));
  EXPECT_EQ(StoredPassword(), Encoded(typed.substr(0, 20).c_str()));
  // PasswordProfile cuts its argument at passwordMaximumLength too, so the comparison above could
  // also hold with a smaller limit. The size is what pins the number 20.
  EXPECT_EQ(StoredPassword().size(), 20u);
}

TEST_F(ChangePasswordTest, WithAStoredPasswordTheOldOneComesFirst) {
  StorePassword("alt");
  Run(Open().probe().text("x").probe().key("back").probe().key("escape").then(Leave()));
  const DialogPicture& opened = picture(0);
  EXPECT_EQ(opened.focusId, 104);
  EXPECT_TRUE(opened[104].enabled);
  // These ids belong to the change-password dialog, the active window in all three pictures. 101
  // is therefore not the configuration dialog's field 101 from which Open starts.
  for (const std::int16_t id : {101, 102, 105, 106}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(opened[id].enabled);
    EXPECT_TRUE(picture(1)[id].enabled) << "typing into the old field offers them";
    EXPECT_FALSE(picture(2)[id].enabled) << "emptying it takes them away";
  }
  // Unlike the state without a password, OK is enabled and the default while the old field is
  // still empty. Enter then submits an empty old password, which the next test relies on.
  EXPECT_TRUE(opened[1].enabled);
  EXPECT_EQ(opened.defaultId, 1);
}

TEST_F(ChangePasswordTest, AWrongOrMissingOldPasswordIsRefusedAndEmptiesTheFields) {
  // Two ways to fail the check: a wrong old password with matching new ones, and Enter pressed at
  // once with nothing typed.
  for (const char* old : {"falsch", ""}) {
    SCOPED_TRACE(std::string("old \"") + old + "\"");
    StorePassword("alt");
    const std::string before = ReadControlIni();
    Script typing = Open();
    // With an empty old field the new fields are disabled, so there is nothing to type into and
    // the script goes straight to Enter.
    if (*old != '\0') typing.text(old).key("tab").text("neu").key("tab").text("neu");
    // The first Enter submits and the second dismisses the message box, so picture 0 shows the box
    // and picture 1 the dialog after it.
    const win::RunResult result =
        Run(typing.key("return").probe().key("return").probe().key("escape").then(Leave()));
    EXPECT_EQ(result.exit_code, 1);
    ASSERT_TRUE(LastBox().has_value());
    // The literal is split after \xFC because a hex escape takes in every hex digit that follows,
    // and the "fe" of the next piece would become part of it.
    EXPECT_EQ(LastBox()->text,
              "Das alte Kennwort stimmt nicht.\n\nPr\xFC" "fen Sie die Eingabe und versuchen "
              "Sie es erneut.");
    EXPECT_EQ(LastBox()->caption, changeCaption);
    // MB_OK is 0, so the icon flag alone means a box with just an OK button, the one that Enter
    // presses.
    EXPECT_EQ(LastBox()->type, win::MB_ICONHAND);
    EXPECT_EQ(picture(0).topLevelWindows, 3u) << "the box over both dialogs";
    const DialogPicture& after = picture(1);
    EXPECT_EQ(after.caption, changeCaption) << "the dialog stays open";
    EXPECT_EQ(after[104].text, "");
    EXPECT_EQ(after[105].text, "");
    EXPECT_EQ(after[106].text, "");
    EXPECT_EQ(after.focusId, 104);
    EXPECT_FALSE(after[105].enabled) << "the emptied old field took them away";
    // Compares the whole file, so a refusal may not touch the other section either.
    EXPECT_EQ(ReadControlIni(), before);
  }
}

TEST_F(ChangePasswordTest, ADifferentConfirmationIsRefusedAndKeepsTheOldText) {
  StorePassword("alt");
  Run(Open()
          .text("ALT")  // the encoding ignores letter case
          .key("tab")
          .text("eins")
          .key("tab")
          .text("zwei")
          .key("return")
          .key("return")
          .probe()
          .key("escape")
          .then(Leave()));
  // The old password is accepted here, so the box comes from comparing "eins" with "zwei".
  ASSERT_TRUE(LastBox().has_value());
  EXPECT_EQ(LastBox()->text,
            "Das neue Kennwort und die Kontrolleingabe stimmen nicht \xFC" "berein.\n\n"
            "Versuchen Sie es erneut.");
  EXPECT_EQ(LastBox()->caption, changeCaption);
  EXPECT_EQ(LastBox()->type, win::MB_ICONHAND);
  // The only probe comes after the second Enter, when the box is already closed.
  const DialogPicture& after = picture(0);
  EXPECT_EQ(after.caption, changeCaption);
  // Only the new fields are emptied. The accepted old password stays and the focus goes to 105, so
  // the user repeats just the new entries.
  EXPECT_EQ(after[104].text, "ALT");
  EXPECT_EQ(after[105].text, "");
  EXPECT_EQ(after[106].text, "");
  EXPECT_EQ(after.focusId, 105);
  EXPECT_EQ(StoredPassword(), Encoded("alt"));
}

TEST_F(ChangePasswordTest, BothNewFieldsEmptyRemoveThePassword) {
  StorePassword("alt");
  // After the dialog the focus is on OK; four tabs on lies button 109.
  Run(Open()
          .text("alt")
          .key("return")
          .probe()
          .keys("tab", 4)
          .key("space")
          .probe()
          .key("escape")
          .then(Leave()));
  EXPECT_EQ(picture(0).caption, configureCaption);
  EXPECT_EQ(picture(0).focusId, 1);
  // Looks at the raw file because Profile returns "" for a missing key as well. Only the text
  // shows that the key is still there with an empty value.
  EXPECT_NE(ReadControlIni().find("Password=\n"), std::string::npos) << "an empty value";
  EXPECT_EQ(StoredPassword(), "");
  // Opened again: the no-password state.
  EXPECT_EQ(picture(1).caption, changeCaption);
  // An empty stored value counts as no password: the old field is disabled and Cancel is the
  // default again.
  EXPECT_FALSE(picture(1)[104].enabled);
  EXPECT_EQ(picture(1).defaultId, 2);
  EXPECT_EQ(picture(1).focusId, 105);
}

TEST_F(ChangePasswordTest, WithoutTheHelpFileF1ShowsTheFailedHelpBox) {
  // This platform has no help folders.
  WriteControlIni(protectionOn);
  // The hook posts HelpMessage to the dialog's top-level window and drops the F1 key. The first
  // Enter closes the resulting box, and Escape then cancels the dialog.
  Run(Open().key("f1").probe().key("return").probe().key("escape").then(Leave()));
  EXPECT_EQ(picture(0).caption, "ZEMLARO: SPIEGELFLUG");
  EXPECT_EQ(picture(0).topLevelWindows, 3u);
  ASSERT_TRUE(LastBox().has_value());
  EXPECT_EQ(LastBox()->text, textNoHelp);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text. It pins the wording itself, which the comparison with textNoHelp does not.
  EXPECT_EQ(LastBox()->text.rfind("Die Hilfe kann nicht angezeigt werden", 0), 0u);
  EXPECT_EQ(LastBox()->caption, "ZEMLARO: SPIEGELFLUG");
  EXPECT_EQ(LastBox()->type, win::MB_OK);
  EXPECT_EQ(helpShown, 0);
  EXPECT_EQ(picture(1).caption, changeCaption) << "the dialog stays open";
}

TEST_F(ChangePasswordTest, F1OpensTopic9000AndLeavingTheDialogClosesIt) {
  WriteControlIni(protectionOn);
  // Where the change-password dialog's Cancel button stands.
  Run(Open().probe().then(Script().key("escape")).then(Leave()));
  // A copy, not a reference: the Start below clears the pictures. The position still holds in the
  // second run because Start sets up the same 640 by 480 screen.
  const win::RECT cancel = picture(0)[2].screen;

  // The help window is active at the third probe and would receive any key, so Cancel is clicked
  // at its midpoint instead. Start and RunProgram are called separately because the help folder
  // must be set on the new platform before the program runs.
  Start(Open()
            .key("f1").probe()
            .key("escape").probe()
            .key("f1").probe()
            .click((cancel.left + cancel.right) / 2, (cancel.top + cancel.bottom) / 2).probe()
            .then(Leave()));
  platform().set_help_dirs({SPIEGELFLUG_RESOURCES_DIR});
  const win::RunResult result = RunProgram();
  EXPECT_EQ(result.exit_code, 1) << result.message;
  EXPECT_EQ(picture(0).caption, "Zemlaro Spiegelflug - Hilfe");
  // Id 2 is looked up in the help window here, where it holds the topic's title; in the dialog it
  // is Cancel.
  EXPECT_EQ(picture(0)[2].text, "Kennwort festlegen, \xE4ndern oder entfernen");
  EXPECT_EQ(picture(0).topLevelWindows, 3u);
  EXPECT_EQ(picture(1).caption, changeCaption) << "Escape closes the help, not the dialog";
  EXPECT_EQ(picture(1).topLevelWindows, 2u);
  EXPECT_EQ(picture(2).caption, "Zemlaro Spiegelflug - Hilfe");
  // Read after the run has ended: the flag stays 1 although the help was closed by then.
  EXPECT_EQ(helpShown, 1);
  EXPECT_EQ(picture(3).caption, configureCaption);
  EXPECT_EQ(picture(3).topLevelWindows, 1u) << "Cancel closed the help with HELP_QUIT";
}

}  // namespace
