// The prompt through the built executable with --input and --snapshot: the exit status,
// the prompt on the screen, and the black left behind where it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/password/password_fixture.h"
#include "tests/saver/child_process.h"
#include "tests/saver/png_files.h"

namespace {

// Well inside the prompt on a 640x480 screen (183..458 wide, centred).
constexpr win::RECT insidePrompt{200, 200, 440, 280};

class ProgramPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ProgramBinary().empty()) GTEST_SKIP() << "SPIEGELFLUG_BINARY is not set";
    WriteFile(folder_.path() / "control.ini",
              std::string(noIntroProfile) +
                  "[Screen Saver.Zemlaro Spiegelflug]\nPWProtected=1\n[ScreenSaver]\nPassword=" +
                  Encoded("Kennwort") + "\n");
  }
  // Share of the pixels in `area` that have the colour.
  static double Share(const ModelImage& image, const win::RECT& area, std::uint32_t colour) {
    int n = 0, all = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x, ++all) n += image.at(x, y) == colour ? 1 : 0;
    return double(n) / all;
  }
  std::optional<ModelImage> Run(const std::string& script, int ticks, ChildRun& run) {
    const std::string dir = folder_.path().string();
    WriteFile(folder_.path() / "input.txt", script);
    const std::string snapshot = dir + "/snapshot.png";
    std::filesystem::remove(snapshot);
    run = RunProgram({"--headless", "--screen", "640x480", "--windows-dir", dir, "--input",
                      dir + "/input.txt", "--ticks", std::to_string(ticks), "--snapshot",
                      snapshot, "/s"});
    return ReadPng(snapshot);
  }
  TemporaryFolder folder_;
};

TEST_F(ProgramPromptTest, PromptShowsAndItsPlaceTurnsBlackWhenItCloses) {
  struct Case {
    const char* what;
    const char* script;
    int ticks;
    std::uint32_t colour;  // what most of the prompt's place shows at the end
  };
  const Case cases[] = {
      {"prompt up", "500 key a\n600 text kenn\n", 15, 0x00FFFFFF},  // the dialog face
      {"cancelled", "500 key a\n1000 key escape\n", 30, 0x00000000},
      {"wrong password, notice answered", "500 key a\n700 text falsch\n800 key return\n"
                                          "1200 key return\n", 30, 0x00000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildRun run;
    const std::optional<ModelImage> image = Run(c.script, c.ticks, run);
    EXPECT_TRUE(run.exited) << run.errorOutput;
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    ASSERT_TRUE(image) << run.errorOutput;
    EXPECT_GT(Share(*image, insidePrompt, c.colour), 0.8);
  }
}

TEST_F(ProgramPromptTest, RightPasswordEndsTheRunWithStatusZero) {
  ChildRun run;
  // Without the password the tick limit would end the run only after 100 s.
  Run("500 key a\n1000 text KENNwort\n1100 key return\n", 1000, run);
  EXPECT_TRUE(run.exited) << run.errorOutput;
  EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
}

}  // namespace
