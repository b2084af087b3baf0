// The whole program through the built executable: headless saver runs compared pixel
// for pixel with the reference model, and the input that ends them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/saver/child_process.h"
#include "tests/saver/png_files.h"
#include "tests/saver/reference_model.h"
#include "tests/saver/saver_fixture.h"

namespace {

// One configuration, run once for each entry of ticks. The cases fill it by position, so the order
// of the fields matters, as does the order in ModelSettings.
struct RunCase {
  const char* what;
  int width, height;
  std::int64_t clock;
  ModelSettings settings;
  std::vector<int> ticks;
};

// Only position, velocity and count vary. Speed=50 is fixed and makes a tick 50 ms of virtual
// time, on which the times in the input scripts rest. usedObjects goes out unlimited, so that the
// program has to do the limiting itself.
std::string ProfileFor(const ModelSettings& s) {
  return "[Screen Saver.Zemlaro]\nintroType=-3\n"
         "[Screen Saver.Zemlaro Spiegelflug]\nSpeed=50\n"
         "xPosition=" + std::to_string(s.xPosition) + "\nyPosition=" + std::to_string(s.yPosition) +
         "\nxVelocity=" + std::to_string(s.xVelocity) + "\nyVelocity=" +
         std::to_string(s.yVelocity) + "\nusedObjects=" + std::to_string(s.usedObjects) + "\n";
}

// Counts the differing pixels and describes the first.
::testing::AssertionResult SameImage(const ModelImage& expected, const ModelImage& actual) {
  // The sizes must agree before the loops, because at() checks no bounds and the loops run over
  // the expected size.
  if (expected.width != actual.width || expected.height != actual.height) {
    return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height
                                         << ", expected " << expected.width << "x"
                                         << expected.height;
  }
  int differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      if (expected.at(x, y) != actual.at(x, y)) {
        // The old count is tested, so only the first mismatch sets the position. The scan goes row
        // by row: first means topmost, then leftmost.
        if (differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " pixels differ; first at " << firstX << ", " << firstY << ": 0x"
         << std::hex << actual.at(firstX, firstY) << " instead of 0x"
         << expected.at(firstX, firstY);
}

// Runs the program in a child process on one folder per test. Runs within a test share that
// folder, so each rewrites its profile and desktop picture. Comparisons hold only because the
// desktop handed to the program is the same PatternDesktop the model starts from.
class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no run is tried without a program.
    if (ProgramBinary().empty()) GTEST_SKIP() << "SPIEGELFLUG_BINARY is not set";
  }
  // Runs the saver headless; the snapshot, or nothing when the run failed.
  std::optional<ModelImage> RunSaver(const RunCase& c, int ticks, const std::string& input,
                                     ChildRun& run) {
    const ModelImage desktop = PatternDesktop(c.width, c.height);
    const std::string dir = folder_.path().string();
    WriteFile(folder_.path() / "control.ini", ProfileFor(c.settings));
    const std::string desktopFile = dir + "/desktop.png";
    const std::string snapshotFile = dir + "/snapshot.png";
    // Without this, a run that wrote no snapshot would be judged by the picture of the run before
    // it.
    std::filesystem::remove(snapshotFile);
    EXPECT_TRUE(WritePng(desktopFile, desktop));
    std::vector<std::string> arguments = {
        "--headless",     "--screen", std::to_string(c.width) + "x" + std::to_string(c.height),
        "--desktop",      desktopFile, "--windows-dir", dir, "--clock", std::to_string(c.clock),
        "--ticks",        std::to_string(ticks), "--snapshot", snapshotFile};
    // An empty script leaves the option out altogether; an input.txt from an earlier run may still
    // lie there but is not named to the program.
    if (!input.empty()) {
      WriteFile(folder_.path() / "input.txt", input);
      arguments.push_back("--input");
      arguments.push_back(dir + "/input.txt");
    }
    arguments.push_back("/s");
    // The outcome goes back through the reference even when there is no snapshot, so the caller
    // can show the error output.
    run = RunProgram(arguments);
    return ReadPng(snapshotFile);
  }
  TemporaryFolder folder_;
};

TEST_F(ProgramRunTest, ScreenIsTheDesktopWithTheModelsRectanglesAfterNTicks) {
  // Settings stand as xPosition, yPosition, xVelocity, yVelocity, usedObjects; empty braces mean
  // the defaults. With the default five objects, ticks 4, 5 and 6 lie around the point where
  // erasing begins. The cases also cover both limits of usedObjects (30 becomes 25, 0 becomes 1)
  // and clocks above 65535, of which the model uses only the low 16 bits.
  const RunCase cases[] = {
      {"defaults on 640x480", 640, 480, 1000, {}, {1, 4, 5, 6, 37, 400}},
      {"one rectangle, fast, starting near the right edge", 320, 200, 777777,
       {300, 10, 7, 5, 1}, {1, 2, 150}},
      {"25 rectangles on an odd, tiny screen", 97, 61, 5, {0, 0, 1, 1, 25}, {30, 300}},
      {"hand-edited usedObjects 30 and top speed", 640, 480, 65535 + 12345, {320, 240, 25, 25, 30},
       {26, 500}},
      {"start outside the screen, negative velocities", 200, 150, 42, {1000, -50, -3, -8, 4},
       {1, 60}},
      {"usedObjects 0 and a zero velocity", 160, 120, 99, {10, 10, 0, 6, 0}, {3, 80}},
  };
  for (const RunCase& c : cases) {
    // Each tick count is a fresh start of the program, not a continuation of the shorter run.
    for (const int ticks : c.ticks) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << ticks << " ticks");
      ChildRun run;
      const std::optional<ModelImage> snapshot = RunSaver(c, ticks, "", run);
      EXPECT_TRUE(run.exited) << run.errorOutput;
      EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
      // This has to stop the test, since the snapshot is dereferenced below.
      ASSERT_TRUE(snapshot) << "no snapshot; " << run.errorOutput;
      const ModelImage expected =
          ModelRun(PatternDesktop(c.width, c.height), c.settings, c.clock, ticks);
      EXPECT_TRUE(SameImage(expected, *snapshot));
    }
  }
}

TEST_F(ProgramRunTest, KeyButtonOrFourPixelMoveEndsTheRunBeforeTheTickLimit) {
  // Speed 50: 200 ticks take 10 s of virtual time; the input comes at about 1 s.
  const RunCase c{"defaults", 320, 240, 3000, {}, {}};
  const int limit = 200;
  // The picture of an undisturbed run, worked out once; inputs that must not wake the saver have
  // to leave exactly this.
  const ModelImage full = ModelRun(PatternDesktop(320, 240), c.settings, c.clock, limit);
  struct InputCase {
    const char* what;
    const char* script;
    bool wakes;
  };
  // The distance is counted as horizontal plus vertical: from 100, 100 to 102, 102 is 2 + 2 = 4
  // and wakes, to 102, 101 is 2 + 1 = 3 and does not. A first move has no earlier position to be
  // measured from, so it must not wake whatever its place.
  const InputCase inputs[] = {
      {"key press", "1010 key a\n", true},
      {"button press", "1010 click 40 50\n", true},
      {"right button", "1010 click 200 100 right\n", true},
      {"move of 4 after a first move", "500 move 100 100\n1010 move 102 102\n", true},
      {"move of 3 after a first move", "500 move 100 100\n1010 move 102 101\n", false},
      {"a first move alone", "1010 move 10 10\n", false},
  };
  for (const InputCase& input : inputs) {
    SCOPED_TRACE(input.what);
    ChildRun run;
    const std::optional<ModelImage> snapshot = RunSaver(c, limit, input.script, run);
    EXPECT_TRUE(run.exited) << run.errorOutput;
    EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
    ASSERT_TRUE(snapshot) << run.errorOutput;
    if (input.wakes) {
      // The run ended at 1010 ms, after the 20 ticks at 50, 100, ..., 1000 ms: the screen
      // is what they left, or the desktop again where the platform repainted it.
      const ModelImage desktop = PatternDesktop(320, 240);
      const ModelImage atInput = ModelRun(desktop, c.settings, c.clock, 20);
      EXPECT_TRUE(SameImage(atInput, *snapshot) || SameImage(desktop, *snapshot))
          << SameImage(atInput, *snapshot).message();
    } else {
      // Equality with the picture after all 200 ticks shows that the input neither ended the run
      // nor disturbed the drawing.
      EXPECT_TRUE(SameImage(full, *snapshot));
    }
  }
}

}  // namespace
