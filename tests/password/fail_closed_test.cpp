// A protected saver fails closed, through the built executable: when its prompt cannot
// be made (no font, too few file descriptors) or its settings cannot be read, it either
// refuses to start before anything is covered, or runs on covered with the prompt up;
// a key never ends it without the password.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/password/password_fixture.h"
#include "tests/saver/child_process.h"
#include "tests/saver/png_files.h"

namespace {

namespace fs = std::filesystem;

// The exit statuses of a refused start.
constexpr int settingsUnreadable = 4;
constexpr int cannotCover = 5;
constexpr int failed = 8;

// Below 6 descriptors the sanitizers' own runtime cannot check the program's objects
// and fails with a report of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned long lowestLimit = 6;
#else
constexpr unsigned long lowestLimit = 3;
#endif

// Well inside the prompt on a 640x480 screen; the dialog face is white there.
constexpr win::RECT insidePrompt{200, 200, 440, 280};

class FailClosedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ProgramBinary().empty()) GTEST_SKIP() << "SPIEGELFLUG_BINARY is not set";
    // A fontconfig of the test's own that knows no font at all.
    WriteFile(folder_.path() / "fonts.conf",
              "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
              "<fontconfig></fontconfig>\n");
    WriteFile(folder_.path() / "input.txt", "500 key a\n1500 key b\n");
  }
  void Protect(const std::string& pwProtected) {
    WriteFile(folder_.path() / "control.ini",
              std::string(noIntroProfile) + "[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=" +
                  pwProtected + "\n[ScreenSaver]\nPassword=" + Encoded("Kennwort") + "\n");
  }
  ChildSetup WithoutFonts() const {
    return {{{"FONTCONFIG_FILE", (folder_.path() / "fonts.conf").string()}}, std::nullopt};
  }
  fs::path Snapshot() const { return folder_.path() / "snapshot.png"; }
  ChildRun Run(const std::string& commandLine, const ChildSetup& setup) {
    fs::remove(Snapshot());
    const std::string dir = folder_.path().string();
    return RunProgram({"--headless", "--windows-dir", dir, "--input", dir + "/input.txt",
                       "--ticks", "40", "--snapshot", Snapshot().string(), commandLine},
                      60, setup);
  }
  static double WhiteShare(const ModelImage& image) {
    int n = 0, all = 0;
    for (int y = insidePrompt.top; y < insidePrompt.bottom; ++y)
      for (int x = insidePrompt.left; x < insidePrompt.right; ++x, ++all)
        n += image.at(x, y) == 0x00FFFFFF ? 1 : 0;
    return double(n) / all;
  }
  TemporaryFolder folder_;
};

TEST_F(FailClosedTest, WithoutTheDialogFontOnlyAProtectedSaverRefusesToStart) {
  Protect("1");
  ChildRun run = Run("/s", WithoutFonts());
  ASSERT_TRUE(run.exited) << run.errorOutput;
  EXPECT_EQ(run.exitStatus, cannotCover) << run.errorOutput;
  EXPECT_NE(run.errorOutput.find("password prompt could not be made"), std::string::npos)
      << run.errorOutput;
  EXPECT_FALSE(fs::exists(Snapshot())) << "it ran";

  // Without protection the saver never needs a dialog: it runs to its tick limit.
  Protect("0");
  run = Run("/s", WithoutFonts());
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
  EXPECT_TRUE(fs::exists(Snapshot()));

  // The configuration is nothing but dialogs.
  run = Run("/c", WithoutFonts());
  EXPECT_EQ(run.exitStatus, failed) << run.errorOutput;
  EXPECT_NE(run.errorOutput.find("the dialogs cannot be shown"), std::string::npos)
      << run.errorOutput;
  EXPECT_FALSE(fs::exists(Snapshot()));
}

// Wherever the descriptors run out (its files, the fonts, the instance lock), the
// protected saver either refuses before it runs, or runs with the prompt up.
TEST_F(FailClosedTest, TooFewFileDescriptorsNeverLetAKeyEndTheProtectedSaver) {
  Protect("1");
  for (unsigned long limit = lowestLimit; limit <= 14; ++limit) {
    SCOPED_TRACE("RLIMIT_NOFILE " + std::to_string(limit));
    const ChildRun run = Run("/s", {{}, limit});
    ASSERT_TRUE(run.exited) << run.errorOutput;
    if (run.exitStatus != 0) {
      // 127: too few even for the dynamic loader to start the program.
      EXPECT_TRUE(run.exitStatus == settingsUnreadable || run.exitStatus == cannotCover ||
                  run.exitStatus == failed || run.exitStatus == 127)
          << run.exitStatus << ": " << run.errorOutput;
      EXPECT_FALSE(fs::exists(Snapshot())) << "it ran: " << run.errorOutput;
      continue;
    }
    const std::optional<ModelImage> image = ReadPng(Snapshot().string());
    ASSERT_TRUE(image) << run.errorOutput;
    EXPECT_GT(WhiteShare(*image), 0.8) << "no prompt on the screen: " << run.errorOutput;
  }
}

TEST_F(FailClosedTest, AControlIniThatCannotBeReadIsNeverTakenForNoSettings) {
  const fs::path ini = folder_.path() / "control.ini";
  for (const char* commandLine : {"/s", "/c"}) {
    SCOPED_TRACE(commandLine);
    fs::remove_all(ini);
    fs::create_directory(ini);
    const ChildRun run = Run(commandLine, {});
    ASSERT_TRUE(run.exited) << run.errorOutput;
    EXPECT_EQ(run.exitStatus, settingsUnreadable) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("control.ini cannot be read"), std::string::npos)
        << run.errorOutput;
    EXPECT_FALSE(fs::exists(Snapshot()));
  }
  fs::remove_all(ini);
  const ChildRun run = Run("/s", {});
  EXPECT_EQ(run.exitStatus, 0) << "a missing control.ini means the defaults: "
                               << run.errorOutput;
}

}  // namespace
