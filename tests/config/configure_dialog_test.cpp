// The configuration dialog: its fields, limits and writes, the protection switch, and
// the doors to the change-password dialog and the Info box; RunConfigureDialog's result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/faults.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "program/config/configure.h"
#include "program/config/configure_dialog.h"
#include "program/config/info_box.h"
#include "program/settings/settings.h"
#include "program/shell/help_key.h"
#include "tests/config/config_fixture.h"

namespace {

// Plays scripted keys and clicks against the configuration dialog on a simulated platform and
// compares the dialog's state at chosen moments with what control.ini holds afterwards. A script
// is a chain of calls, and picture(n) is the state at its n-th probe, counted from 0. What one run
// stores is what the next run in the same test opens with, so tests with several runs remove or
// rewrite the file wherever that would matter. Tests that inject a fault set the platform up
// first, arm the fault, and only then run the program or open the dialog.
constexpr const char* configureCaption = "Zemlaro: Spiegelflug";
constexpr const char* infoCaption = "ZEMLARO - Information";
constexpr const char* saverSection = "Screen Saver.Zemlaro Spiegelflug";

// From field 101, where the dialog opens, Shift+Tab goes backwards round the tab order:
// to button 109 when it is enabled, to check box 108 when it is not.
constexpr int fieldsAfterSpeed = 5;  // 102, 103, 104, 105, 112

// Returns whole "key=value" lines, not bare keys, so a comparison covers order, count and values
// together. Each header line switches inSection on or off, which keeps lines of other sections
// out.
std::vector<std::string> SaverKeysInFileOrder(const std::string& file) {
  std::vector<std::string> keys;
  bool inSection = false;
  std::size_t start = 0;
  while (start < file.size()) {
    std::size_t end = file.find('\n', start);
    // A last line without a newline runs to the end of the file; start then becomes size + 1 and
    // the loop ends.
    if (end == std::string::npos) end = file.size();
    std::string line = file.substr(start, end - start);
    // With the carriage return removed, files with CRLF and with LF line ends give the same
    // result.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The header has to match exactly, brackets included; any other line that starts with "[" ends
    // the section.
    if (!line.empty() && line.front() == '[') inSection = line == "[" + std::string(saverSection) + "]";
    else if (inSection && line.find('=') != std::string::npos) keys.push_back(line);
    start = end + 1;
  }
  return keys;
}

TEST_F(ConfigTest, WithoutControlIniOpensWithTheDefaultsAndCancelWritesNothing) {
  const win::RunResult result = Run(Script().probe().key("escape"));
  EXPECT_EQ(result.ending, win::RunResult::Ending::returned) << result.message;
  // OK gives 1 as well, so the exit code does not tell whether anything was stored; only
  // control.ini does.
  EXPECT_EQ(result.exit_code, 1);
  const DialogPicture& p = picture(0);
  EXPECT_EQ(p.caption, configureCaption);
  EXPECT_EQ(p[101].text, "100");
  EXPECT_EQ(p[102].text, "0");
  EXPECT_EQ(p[103].text, "0");
  EXPECT_EQ(p[104].text, "2");
  EXPECT_EQ(p[105].text, "3");
  EXPECT_EQ(p[112].text, "5");
  EXPECT_EQ(p[108].check, 0u);
  EXPECT_FALSE(p[109].enabled);
  EXPECT_EQ(p.focusId, 101) << "the first tab stop";
  EXPECT_EQ(p.defaultId, 1);
  EXPECT_FALSE(std::filesystem::exists(ControlIni()));
  // A procedure instance has to be freed once its dialog is gone, so the count must be back at 0
  // after the run.
  EXPECT_EQ(platform().kernel().live_proc_instances(), 0u);
}

TEST_F(ConfigTest, OpensWithTheStoredValuesAsTheyStand) {
  // 65535 would show as -1 if Speed were read as signed. The velocities 30 and 0 and the count -2
  // lie outside 1 to 25 and must still appear unchanged.
  WriteControlIni("[Screen Saver.Zemlaro Spiegelflug]\nSpeed=65535\nxPosition=-7\n"
                  "yPosition=12\nxVelocity=30\nyVelocity=0\nusedObjects=-2\nPWProtected=1\n");
  Run(Script().probe().key("escape"));
  const DialogPicture& p = picture(0);
  EXPECT_EQ(p[101].text, "65535") << "Speed is unsigned";
  EXPECT_EQ(p[102].text, "-7");
  EXPECT_EQ(p[103].text, "12");
  EXPECT_EQ(p[104].text, "30") << "limits apply on OK, not when the dialog opens";
  EXPECT_EQ(p[105].text, "0");
  EXPECT_EQ(p[112].text, "-2");
  EXPECT_EQ(p[108].check, 1u);
  EXPECT_TRUE(p[109].enabled);
}

TEST_F(ConfigTest, OkWritesAllSevenKeysInOrderEvenUnchanged) {
  // The file has no section for the saver, so OK has to add one without touching the comment and
  // the foreign section before it.
  WriteControlIni("; kept\n[Other]\na=1\n");
  const win::RunResult result = Run(Script().key("return"));
  EXPECT_EQ(result.exit_code, 1);
  const std::string file = ReadControlIni();
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for a prefix.
  EXPECT_EQ(file.rfind("; kept", 0), 0u) << "the rest of the file stays";
  EXPECT_EQ(SaverKeysInFileOrder(file),
            (std::vector<std::string>{"Speed=100", "xPosition=0", "yPosition=0",
                                      "xVelocity=2", "yVelocity=3", "usedObjects=5",
                                      "PWProtected=0"}));
}

// Types `value` over the whole text of velocity fields 104 and 105 and field 112.
Script TypeIntoLimitedFields(const std::string& value) {
  Script script;
  script.keys("tab", 3);  // 101 -> 104; the focus selects the whole text
  for (int field = 0; field < 3; ++field) {
    // Typing an empty text would leave the old value in place; Backspace deletes the selected text
    // and really empties the field.
    if (value.empty()) script.key("back");
    else script.text(value);
    // Tab moves on and selects the next field's text, so the next value replaces it instead of
    // being inserted.
    script.key("tab");
    if (field == 1) continue;  // 105 -> 112 is one tab
  }
  return script;
}

TEST_F(ConfigTest, OkLimitsVelocitiesAndRectanglesToOneToTwentyFive) {
  struct Case {
    std::string typed;
    std::string stored;
  };
  // 1 and 25 are the ends of the range and pass unchanged, while their neighbours 0 and 26 are
  // pulled back to them. An empty field and "x" count as 0 and are therefore stored as 1.
  for (const Case& c : {Case{"0", "1"}, Case{"-5", "1"}, Case{"1", "1"}, Case{"25", "25"},
                        Case{"26", "25"}, Case{"999", "25"}, Case{"", "1"},
                        Case{"x", "1"}}) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    // Removing the file makes sure that the values read below were written by this case and not by
    // the one before.
    RemoveControlIni();
    Script script = TypeIntoLimitedFields(c.typed);
    const win::RunResult result = Run(script.probe().key("return"));
    EXPECT_EQ(result.exit_code, 1);
    // The probe comes before Return, so this is the raw input. It shows that the limit is applied
    // by OK and not by a field that refuses or cuts the text.
    EXPECT_EQ(picture(0)[104].text, c.typed) << "the field took the whole text";
    EXPECT_EQ(picture(0)[112].text, c.typed);
    EXPECT_EQ(Profile(saverSection, "xVelocity"), c.stored);
    EXPECT_EQ(Profile(saverSection, "yVelocity"), c.stored);
    EXPECT_EQ(Profile(saverSection, "usedObjects"), c.stored);
  }
}

TEST_F(ConfigTest, OkTakesSpeedAndPositionsWithoutLimits) {
  struct Case {
    std::string typed;
    std::string speed;     // as written: the signed decimal of the 16 bits
    std::string position;
  };
  // "-40" separates the two kinds of field: the unsigned Speed becomes 0, while the signed
  // positions keep -40. "999" goes through unchanged, although OK would cut it to 25 in a velocity
  // field.
  for (const Case& c : {Case{"", "0", "0"}, Case{"-40", "0", "-40"}, Case{"999", "999", "999"},
                        Case{"x", "0", "0"}}) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    RemoveControlIni();
    Script script;
    for (int field = 0; field < 3; ++field) {  // 101, 102, 103
      if (c.typed.empty()) script.key("back");
      else script.text(c.typed);
      script.key("tab");
    }
    // The third Tab has left the focus in field 104; Return there still acts as OK, the default
    // button.
    Run(script.key("return"));
    EXPECT_EQ(Profile(saverSection, "Speed"), c.speed) << "no number reads as 0";
    EXPECT_EQ(Profile(saverSection, "xPosition"), c.position);
    EXPECT_EQ(Profile(saverSection, "yPosition"), c.position);
  }
}

TEST_F(ConfigTest, CancelInAnyFormLeavesControlIniByteIdentical) {
  // The mixed line ends, the blank line, the comment and the bytes above 0x7F would expose a
  // rewrite that only normalises the text.
  const std::string original =
      "[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=250\r\nPWProtected=0\r\n\r\n"
      "; comment\n[ScreenSaver]\nPassword=\xE4\xFF\n";
  struct Case {
    const char* name;
    Script ending;
  };
  // The Cancel button of the configuration dialog as the headless screen shows it.
  constexpr int x = 246, y = 76;
  for (const Case& c : {Case{"escape", Script().key("escape")},
                        Case{"Cancel button", Script().click(x, y)},
                        Case{"Close", Script().key("alt+f4")}}) {
    SCOPED_TRACE(c.name);
    WriteControlIni(original);
    Script script;
    // Types 5 into 101 and 7 into 102, goes back to 101 and on to check box 108, and marks it. Two
    // steps are enough because PWProtected=0 leaves button 109 disabled and out of the tab order.
    script.text("5").key("tab").text("7").key("shift+tab").key("shift+tab").key("space");
    script.probe();
    const win::RunResult result = Run(script.then(c.ending));
    EXPECT_EQ(result.exit_code, 1) << result.message;
    EXPECT_EQ(picture(0)[101].text, "5");
    EXPECT_EQ(picture(0)[108].check, 1u) << "the box was changed too";
    EXPECT_EQ(ReadControlIni(), original);
  }
}

TEST_F(ConfigTest, TheCheckBoxSwitchesProtectionAndButton109) {
  // Space on the box: once, and once more.
  Run(Script().key("shift+tab").key("space").probe().key("space").probe().key("return"));
  // Confirms that the keys reached the box; with another tab order, Space would have acted on a
  // different control.
  EXPECT_EQ(picture(0).focusId, 108);
  EXPECT_EQ(picture(0)[108].check, 1u);
  EXPECT_TRUE(picture(0)[109].enabled) << "at once when the box gets its mark";
  EXPECT_EQ(picture(1)[108].check, 0u);
  EXPECT_FALSE(picture(1)[109].enabled) << "twice: as it was";
  EXPECT_EQ(Profile(saverSection, "PWProtected"), "0");

  // OK in the first run wrote all the keys, so the file goes and this run starts from the defaults
  // again.
  RemoveControlIni();
  Run(Script().key("shift+tab").key("space").key("return"));
  EXPECT_EQ(Profile(saverSection, "PWProtected"), "1");

  WriteControlIni("[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n");
  // 109 is enabled now: Shift+Tab stops there first.
  Run(Script().keys("shift+tab", 2).probe().key("space").probe().key("return"));
  EXPECT_EQ(picture(0).focusId, 108);
  EXPECT_EQ(picture(1)[108].check, 0u);
  EXPECT_FALSE(picture(1)[109].enabled);
  EXPECT_EQ(Profile(saverSection, "PWProtected"), "0");
}

TEST_F(ConfigTest, AHandEditedProtectionValueCountsAsOneFromTheOpening) {
  // The list has even, odd and negative numbers and the largest signed 16-bit value, so code that
  // looks at a single bit or at the sign fails for some of them.
  for (const char* stored : {"2", "3", "-1", "-2", "32767"}) {
    SCOPED_TRACE(stored);
    WriteControlIni(std::string("[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=") + stored +
                    "\n");
    // 109 is enabled: Shift+Tab from 101 stops there first, then on the box.
    Run(Script().probe().keys("shift+tab", 2).key("space").probe().key("space").probe()
            .key("space").key("return"));
    EXPECT_EQ(picture(0)[108].check, 1u) << "shown as protection on";
    EXPECT_TRUE(picture(0)[109].enabled);
    EXPECT_EQ(picture(1)[108].check, 0u) << "one press clears it";
    EXPECT_FALSE(picture(1)[109].enabled);
    EXPECT_EQ(picture(2)[108].check, 1u) << "and the next sets it again";
    EXPECT_TRUE(picture(2)[109].enabled);
    // The box starts marked, so three presses give off, on, off.
    EXPECT_EQ(Profile(saverSection, "PWProtected"), "0") << "three presses: off";

    // The OK above replaced the odd value with 0, so it has to be put back before the run without
    // a change.
    WriteControlIni(std::string("[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=") + stored +
                    "\n");
    Run(Script().key("return"));
    EXPECT_EQ(Profile(saverSection, "PWProtected"), "1") << "OK without a change: on, as 1";
  }
}

TEST_F(ConfigTest, TheCheckBoxAndItsGroupAnswerTheMouseAndTheMnemonic) {
  // Where the controls stand, from a first run.
  Run(Script().probe().key("escape"));
  // Taking the position from the running dialog keeps the click on the box if the layout changes.
  const win::RECT box = picture(0)[108].screen;
  const int x = (box.left + box.right) / 2;
  const int y = (box.top + box.bottom) / 2;

  // The group box "Kennworteinstellungen" encloses the check box: a click goes through it.
  RemoveControlIni();
  Run(Script().click(x, y).probe().key("return"));
  EXPECT_EQ(picture(0)[108].check, 1u);
  EXPECT_TRUE(picture(0)[109].enabled);
  EXPECT_EQ(Profile(saverSection, "PWProtected"), "1");

  // Alt+K, the mnemonic of "&Kennwortschutz", clears it again.
  Run(Script().key("alt+k").probe().key("return"));
  EXPECT_EQ(picture(0)[108].check, 0u);
  EXPECT_EQ(Profile(saverSection, "PWProtected"), "0");
}

TEST_F(ConfigTest, AfterTheChangePasswordDialogTheFocusIsOnOk) {
  WriteControlIni("[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n");
  struct Case {
    const char* name;
    Script inside;  // what the user does in the change-password dialog
  };
  // Cancel has to come first. OK stores a password, and with one stored the change-password dialog
  // would open in its old-password field, where typing "neu" twice no longer fits.
  for (const Case& c : {Case{"Cancel", Script().key("escape")},
                        Case{"OK", Script().text("neu").key("tab").text("neu").key("return")}}) {
    SCOPED_TRACE(c.name);
    const win::RunResult result = Run(Script()
                                          .key("shift+tab")
                                          .key("space")
                                          .probe()
                                          .then(c.inside)
                                          .probe()
                                          .key("escape"));
    EXPECT_EQ(result.exit_code, 1) << result.message;
    EXPECT_EQ(picture(0).caption, "\xC4" "ndere Kennwort...");
    // Two windows: the configuration dialog stays open beneath the change-password dialog.
    EXPECT_EQ(picture(0).topLevelWindows, 2u);
    EXPECT_EQ(picture(1).caption, configureCaption);
    EXPECT_EQ(picture(1).focusId, 1);
    EXPECT_EQ(picture(1).topLevelWindows, 1u);
  }
}

TEST_F(ConfigTest, F1InAnyFieldOpensTheInfoBoxAndF1ThereDoesNothing) {
  // Two tabs lead from 101 to 103. The probes show the box after the first F1, after the second F1
  // inside it, and the configuration dialog once Return has closed the box.
  Run(Script()
          .keys("tab", 2)
          .key("f1")
          .probe()
          .key("f1")
          .probe()
          .key("return")
          .probe()
          .key("escape"));
  EXPECT_EQ(picture(0).caption, infoCaption);
  EXPECT_EQ(picture(0).focusId, 1) << "the OK button, the only tab stop";
  EXPECT_EQ(picture(0).topLevelWindows, 2u);
  EXPECT_EQ(picture(1).caption, infoCaption);
  EXPECT_EQ(picture(1).topLevelWindows, 2u) << "no second box";
  EXPECT_EQ(picture(2).caption, configureCaption);
  EXPECT_EQ(picture(2).focusId, 103) << "the focus comes back to where F1 was pressed";
  EXPECT_FALSE(std::filesystem::exists(ControlIni())) << "the Info box writes nothing";
}

TEST_F(ConfigTest, TheInfoButtonOpensTheInfoBox) {
  // From 101 back over 108 (109 is disabled) to the Info button.
  Run(Script().keys("shift+tab", 2).probe().key("space").probe().key("escape").probe()
          .key("escape"));
  EXPECT_EQ(picture(0).focusId, 111);
  EXPECT_EQ(picture(1).caption, infoCaption);
  EXPECT_EQ(picture(2).caption, configureCaption);
  // Closing the Info box gives the focus back to its button, unlike the change-password dialog,
  // which leaves it on OK.
  EXPECT_EQ(picture(2).focusId, 111);
}

TEST_F(ConfigTest, TheInfoBoxClosesWithOneInEveryWay) {
  for (const char* closing : {"return", "escape", "space", "alt+f4"}) {
    SCOPED_TRACE(closing);
    Start(Script().key(closing));
    // The box is opened directly, without the configuration dialog, so that the value DialogBox
    // returns reaches the test.
    const win::HINSTANCE instance = LoadModule();
    EXPECT_EQ(win::DialogBox(instance, win::MAKEINTRESOURCE(150), win::HWND(), ABOUTDLGPROC),
              1);
  }
}

TEST_F(ConfigTest, WithoutAProcedureInstanceNoDialogOpens) {
  StartPlatform();
  const win::HINSTANCE instance = LoadModule();
  // Armed after the module is loaded, so the failure hits the call made for the dialog itself. The
  // result is then 0, where a dialog that ran gives 1.
  platform().faults().fail_next(win::Service::MakeProcInstance);
  EXPECT_EQ(RunConfigureDialog(instance, 1), 0);
  EXPECT_TRUE(platform().user().top_level_windows().empty());

  // The Info box and the change-password dialog: nothing opens and nothing is said.
  WriteControlIni("[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n");
  // Runs at each probe. The first probe comes when the configuration dialog is already open, so
  // its own instance is made normally; the failure armed there meets F1, and the one armed at the
  // second probe meets button 109.
  probeAction = [this](std::size_t) {
    platform().faults().fail_next(win::Service::MakeProcInstance);
  };
  const win::RunResult result =
      Run(Script().probe().key("f1").probe().key("shift+tab").key("space").probe().key("escape"));
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(picture(1).caption, configureCaption);
  EXPECT_EQ(picture(1).topLevelWindows, 1u);
  EXPECT_EQ(picture(2).caption, configureCaption);
  EXPECT_EQ(picture(2).topLevelWindows, 1u);
  EXPECT_EQ(platform().kernel().live_proc_instances(), 0u);
}

TEST_F(ConfigTest, WithoutAHelpMessageANullMessageOpensNothing) {
  // Registration fails: HelpMessage stays 0, the number of WM_NULL.
  probeAction = [](std::size_t i) {
    if (i == 0) win::SendMessage(win::GetActiveWindow(), win::WM_NULL, 0, 0);
  };
  Start(Script().probe().probe().key("escape"));
  // The fault must be armed between Start and RunProgram: the platform has to exist, and the
  // program must not have registered its message yet.
  platform().faults().fail_next(win::Service::RegisterWindowMessage);
  RunProgram();
  // Makes sure the registration really failed; otherwise the checks below would pass without
  // testing anything.
  EXPECT_EQ(HelpMessage, 0u);
  EXPECT_EQ(picture(1).caption, configureCaption);
  EXPECT_EQ(picture(1).topLevelWindows, 1u);
}

}  // namespace
