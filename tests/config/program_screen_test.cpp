// Configuration mode as a user sees it: the built executable with --input and
// --snapshot, and the snapshot read where the user would look (a check mark, a button's
// border). Where the controls stand comes from a run of the same dialogs in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

  // What the window open after `script` shows, from a run in this process with the
  // help file the project ships; the run then ends with Escape on every window, so it
  // writes nothing.
  DialogPicture Layout(const Script& script) {
    Start(Script().then(script).probe().keys("escape", 4));
    platform().set_help_dirs({SPIEGELFLUG_RESOURCES_DIR});
    RunProgram();
    return picture(0);
  }

  // Runs the executable in configuration mode; the snapshot shows the screen when the
  // script has run out (the run then ends as one that can never receive another
  // message, or earlier when the script ends the dialog).
  // `helpDir`: the --help-dir value; empty: the program finds the help file itself.
  std::optional<ModelImage> RunBinary(const Script& script, ChildRun& run,
                                      const std::string& helpDir = "") {
    const std::filesystem::path folder = ControlIni().parent_path();
    WriteFile(folder / "input.txt", script.str());
    const std::filesystem::path snapshot = folder / "snapshot.png";
    std::filesystem::remove(snapshot);
    std::vector<std::string> arguments{"--headless", "--screen", "640x480", "--windows-dir",
                                       folder.string(), "--input",
                                       (folder / "input.txt").string(), "--snapshot",
                                       snapshot.string()};
    if (!helpDir.empty()) arguments.insert(arguments.end(), {"--help-dir", helpDir});
    arguments.push_back("/c");
    run = ::RunProgram(arguments);
    return ReadPng(snapshot.string());
  }
  // A folder without a help file.
  std::string NoHelpDir() const {
    const std::filesystem::path empty = ControlIni().parent_path() / "no-help";
    std::filesystem::create_directories(empty);
    return empty.string();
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
  // This process's platform has no help folders: the request fails, as it does for the
  // program given a folder without the help file.
  Run(Script().then(help).probe().keys("escape", 3));
  const DialogPicture layout = picture(0);
  const std::string caption = "ZEMLARO: SPIEGELFLUG";
  ASSERT_EQ(layout.caption, caption);
  win::gdi::Gdi& g = platform().gdi();
  const int caption_width =
      g.fonts().face_for(*g.font(win::HFONT(g.stock_object(win::SYSTEM_FONT))))
          .text_width(caption);

  ChildRun run;
  const std::optional<ModelImage> image = RunBinary(help, run, NoHelpDir());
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

// Share of the pixels of `area` that have `colour`.
double Share(const ModelImage& image, const win::RECT& area, std::uint32_t colour) {
  int n = 0, all = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x, ++all) n += image.at(x, y) == colour ? 1 : 0;
  return all == 0 ? 0 : double(n) / all;
}

TEST_F(ProgramScreenTest, F1ShowsTopic9000AndTheHelpClosesWithoutEndingTheProgram) {
  const std::string protectionOn = "[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n";
  const Script help = Script().key("shift+tab").key("space").key("f1");
  WriteControlIni(protectionOn);
  const win::RECT dialog = Layout(Script().key("shift+tab").key("space")).screen;
  const DialogPicture layout = Layout(help);
  ASSERT_EQ(layout.caption, "Zemlaro Spiegelflug - Hilfe");
  const win::RECT window = layout.screen;
  const win::RECT title = layout[2].screen;
  const win::RECT button = layout[1].screen;
  // The caption bar, right of the system-menu box, and the band of the button bar.
  const auto caption_of = [](const win::RECT& r) {
    return win::RECT{std::int16_t(r.left + 20), std::int16_t(r.top + 2),
                     std::int16_t(r.right - 2), std::int16_t(r.top + 18)};
  };
  const win::RECT caption = caption_of(window);
  // The part of the change-password dialog's caption that the help window leaves free.
  win::RECT dialog_caption = caption_of(dialog);
  dialog_caption.right = std::min(dialog_caption.right, std::int16_t(window.left - 1));
  constexpr std::uint32_t active_blue = 0x000080;

  ChildRun run;
  std::optional<ModelImage> image = RunBinary(help, run);
  ASSERT_TRUE(image) << run.errorOutput;
  EXPECT_GT(Share(*image, caption, active_blue), 0.5) << "an active help window";
  EXPECT_LT(Share(*image, dialog_caption, active_blue), 0.1) << "over an inactive dialog";
  EXPECT_GT(Share(*image, title, black), 0.03) << "the topic's title";
  EXPECT_GT(Share(*image, title, white), 0.5);
  EXPECT_EQ(Border(*image, button), "thin") << "its button";

  struct Way {
    const char* name;
    Script keys;
  };
  const Way ways[] = {
      {"Escape", Script().key("escape")},
      {"Alt+F4", Script().key("alt+f4")},
      {"its button", Script().click((button.left + button.right) / 2,
                                    (button.top + button.bottom) / 2)},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    image = RunBinary(Script().then(help).then(way.keys), run);
    ASSERT_TRUE(image) << run.errorOutput;
    EXPECT_TRUE(run.exited) << run.errorOutput;
    EXPECT_EQ(run.exitStatus, 3) << "the program still waits for input: " << run.errorOutput;
    // The desktop under the help window keeps its last picture (the platform does not
    // repaint the desktop), so the closing shows in the dialog that is active again.
    EXPECT_GT(Share(*image, dialog_caption, active_blue), 0.5) << "the dialog is active again";

    // The change-password dialog goes on: a new password typed twice is stored.
    RunBinary(Script().then(help).then(way.keys).text("neu").key("tab").text("neu")
                  .key("return").key("return"), run);
    EXPECT_EQ(run.exitStatus, 1) << run.errorOutput;
    EXPECT_NE(Profile("ScreenSaver", "Password"), "");
    WriteControlIni(protectionOn);
  }
}

}  // namespace
