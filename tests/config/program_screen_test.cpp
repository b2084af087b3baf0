// Configuration mode as a user sees it: the built executable with --input and
// --snapshot, and the snapshot read where the user would look (a check mark, a button's
// border). Where the controls stand comes from a run of the same dialogs in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "tests/config/config_fixture.h"
#include "tests/saver/child_process.h"
#include "tests/saver/png_files.h"

namespace {

constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr const char* saverSection = "Screen Saver.Zemlaro Spiegelflug";

class ProgramScreenTest : public ConfigTest {
 protected:
  void SetUp() override {
    if (ProgramBinary().empty()) GTEST_SKIP() << "SPIEGELFLUG_BINARY is not set";
    ConfigTest::SetUp();
  }

  // What the dialog open after `script` shows, from a run in this process; the run then
  // ends with Escape on every dialog, so it writes nothing.
  DialogPicture Layout(const Script& script) {
    Run(Script().then(script).probe().keys("escape", 3));
    return picture(0);
  }

  // Runs the executable in configuration mode; the snapshot shows the screen when the
  // script has run out (the run then ends as one that can never receive another
  // message, or earlier when the script ends the dialog).
  std::optional<ModelImage> RunBinary(const Script& script, ChildRun& run) {
    const std::filesystem::path folder = ControlIni().parent_path();
    WriteFile(folder / "input.txt", script.str());
    const std::filesystem::path snapshot = folder / "snapshot.png";
    std::filesystem::remove(snapshot);
    run = ::RunProgram({"--headless", "--screen", "640x480", "--windows-dir", folder.string(),
                        "--input", (folder / "input.txt").string(), "--snapshot",
                        snapshot.string(), "/c"});
    return ReadPng(snapshot.string());
  }
};

// A check box's mark is a cross in the 13-pixel box at its left, centred vertically:
// the box's middle pixel is ink exactly when the mark is set.
bool CheckMarkShown(const ModelImage& image, const win::RECT& box) {
  const int top = box.top + (box.bottom - box.top - 13) / 2;
  return image.at(box.left + 6, top + 6) == black;
}

// The default push button has a second black line inside its frame; another push button
// shows its white bevel there.
std::string Border(const ModelImage& image, const win::RECT& button) {
  const std::uint32_t pixel = image.at(button.left + 1, (button.top + button.bottom) / 2);
  return pixel == black ? "thick" : pixel == white ? "thin" : "no button";
}

TEST_F(ProgramScreenTest, AnyNonZeroProtectionShowsCheckedAndOneClickClearsIt) {
  const DialogPicture layout = Layout(Script());
  const win::RECT box = layout[108].screen;
  const Script click = Script().click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  for (const char* stored : {"2", "3", "-1", "1"}) {
    SCOPED_TRACE(stored);
    const std::string profile =
        std::string("[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=") + stored + "\n";

    WriteControlIni(profile);
    ChildRun run;
    std::optional<ModelImage> image = RunBinary(Script(), run);
    ASSERT_TRUE(image) << run.errorOutput;
    EXPECT_TRUE(CheckMarkShown(*image, box)) << "a stored non-zero value is protection on";

    image = RunBinary(Script().then(click), run);
    ASSERT_TRUE(image) << run.errorOutput;
    EXPECT_FALSE(CheckMarkShown(*image, box)) << "one click clears the mark";

    ChildRun ok;
    RunBinary(Script().then(click).key("return"), ok);
    EXPECT_TRUE(ok.exited) << ok.errorOutput;
    EXPECT_EQ(ok.exitStatus, 1) << ok.errorOutput;
    EXPECT_EQ(Profile(saverSection, "PWProtected"), "0");
  }
}

TEST_F(ProgramScreenTest, TheThickBorderFollowsTheFocusInTheConfigurationDialog) {
  const DialogPicture layout = Layout(Script());
  // From field 101, Shift+Tab goes to the check box (109 is disabled), then to Info,
  // Cancel and OK; Tab from Info goes round to the check box again.
  struct Case {
    const char* what;
    Script script;  // after the dialog has opened
    const char* ok;
    const char* cancel;
    const char* info;
  };
  const Case cases[] = {
      {"opened, focus in field 101", Script(), "thick", "thin", "thin"},
      {"focus on Cancel", Script().keys("shift+tab", 3), "thin", "thick", "thin"},
      {"focus on Info", Script().keys("shift+tab", 2), "thin", "thin", "thick"},
      {"focus on OK", Script().keys("shift+tab", 4), "thick", "thin", "thin"},
      {"from Info on to the check box", Script().keys("shift+tab", 2).key("tab"), "thick",
       "thin", "thin"},
      {"from Cancel back to a field", Script().keys("shift+tab", 3).keys("tab", 3), "thick",
       "thin", "thin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildRun run;
    const std::optional<ModelImage> image = RunBinary(c.script, run);
    ASSERT_TRUE(image) << run.errorOutput;
    EXPECT_EQ(Border(*image, layout[1].screen), c.ok);
    EXPECT_EQ(Border(*image, layout[2].screen), c.cancel);
    EXPECT_EQ(Border(*image, layout[111].screen), c.info);
  }

  // Enter presses the button with the border: a changed field is lost on Cancel.
  ChildRun cancel;
  RunBinary(Script().text("250").keys("shift+tab", 3).key("return"), cancel);
  EXPECT_TRUE(cancel.exited) << cancel.errorOutput;
  EXPECT_EQ(cancel.exitStatus, 1) << cancel.errorOutput;
  EXPECT_FALSE(std::filesystem::exists(ControlIni()));
  ChildRun ok;
  RunBinary(Script().text("250").keys("shift+tab", 3).key("shift+tab").key("return"), ok);
  EXPECT_EQ(ok.exitStatus, 1) << ok.errorOutput;
  EXPECT_EQ(Profile(saverSection, "Speed"), "250");
}

TEST_F(ProgramScreenTest, TheThickBorderFollowsTheFocusInTheChangePasswordDialog) {
  const std::string protectionOn = "[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n";
  // Button 109 is the last tab stop of the configuration dialog.
  const Script open = Script().key("shift+tab").key("space");
  WriteControlIni(protectionOn);
  const DialogPicture layout = Layout(open);
  ASSERT_EQ(layout.caption, "\xC4" "ndere Kennwort...");

  struct Case {
    const char* what;
    std::string profile;
    Script script;
    const char* ok;
    const char* cancel;
  };
  const std::string stored = protectionOn + PasswordProfile("alt");
  // With a password stored the focus starts in the old field and Tab goes on to OK
  // (the new fields are disabled); without one it starts in the new field, and Cancel
  // is the default until a new password is typed.
  const Case cases[] = {
      {"stored, focus in the old field", stored, Script(), "thick", "thin"},
      {"stored, focus on OK", stored, Script().key("tab"), "thick", "thin"},
      {"stored, focus on Cancel", stored, Script().keys("tab", 2), "thin", "thick"},
      {"stored, from Cancel back to the old field", stored, Script().keys("tab", 3), "thick",
       "thin"},
      {"none, focus in the new field", protectionOn, Script(), "thin", "thick"},
      {"none, typed, focus in the new field", protectionOn, Script().text("neu"), "thick",
       "thin"},
      {"none, typed, focus on Cancel", protectionOn, Script().text("neu").keys("tab", 3),
       "thin", "thick"},
      {"none, typed, from Cancel back to the new field", protectionOn,
       Script().text("neu").keys("tab", 4), "thick", "thin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteControlIni(c.profile);
    ChildRun run;
    const std::optional<ModelImage> image = RunBinary(Script().then(open).then(c.script), run);
    ASSERT_TRUE(image) << run.errorOutput;
    EXPECT_EQ(Border(*image, layout[1].screen), c.ok);
    EXPECT_EQ(Border(*image, layout[2].screen), c.cancel);
  }

  // Enter on the focused Cancel writes nothing, though a new password was typed twice.
  WriteControlIni(protectionOn);
  ChildRun run;
  RunBinary(Script().then(open).text("neu").key("tab").text("neu").keys("tab", 2)
                .key("return").key("escape"), run);
  EXPECT_EQ(run.exitStatus, 1) << run.errorOutput;
  EXPECT_EQ(Profile("ScreenSaver", "Password"), "");
}

TEST_F(ProgramScreenTest, TheFailedHelpBoxShowsItsWholeCaption) {
  const std::string protectionOn = "[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n";
  const Script help = Script().key("shift+tab").key("space").key("f1");
  WriteControlIni(protectionOn);
  const DialogPicture layout = Layout(help);
  const std::string caption = "ZEMLARO: SPIEGELFLUG";
  ASSERT_EQ(layout.caption, caption);
  win::gdi::Gdi& g = platform().gdi();
  const int caption_width =
      g.fonts().face_for(*g.font(win::HFONT(g.stock_object(win::SYSTEM_FONT))))
          .text_width(caption);

  ChildRun run;
  const std::optional<ModelImage> image = RunBinary(help, run);
  ASSERT_TRUE(image) << run.errorOutput;
  // The caption's white letters on the active caption's blue: in the bar's rows, right
  // of the 18-pixel system-menu box, inside the one-pixel border.
  const win::RECT& box = layout.screen;
  int left = box.right, right = box.left;
  for (int y = box.top + 1; y < box.top + 19; ++y)
    for (int x = box.left + 1 + 18; x < box.right - 1; ++x)
      if (image->at(x, y) == white) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
  EXPECT_GE(right - left, caption_width - 2) << "the caption is not cut";
  EXPECT_LE(box.right - box.left, 640);
}

}  // namespace
