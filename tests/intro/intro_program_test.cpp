// The intro inside the program: child runs of the executable in saver mode, checking
// that the saver window's ticks go to the intro first and to the animation from the
// tick after the intro's ending tick.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace intro_test {
namespace {

struct Snapshot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes a pixel
  long non_black() const {
    long count = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
      if (rgb[i] || rgb[i + 1] || rgb[i + 2]) ++count;
    return count;
  }
  // Non-black pixels among the rows [top, bottom).
  long non_black_rows(int top, int bottom) const {
    long count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        if (rgb[i] || rgb[i + 1] || rgb[i + 2]) ++count;
      }
    return count;
  }
};

bool ReadPng(const std::filesystem::path& file, Snapshot& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("SPIEGELFLUG_BINARY");
    if (binary == nullptr || !std::filesystem::exists(binary))
      GTEST_SKIP() << "SPIEGELFLUG_BINARY names no built executable";
    binary_ = binary;
    dir_ = std::filesystem::temp_directory_path() /
           ("intro_program_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  void WriteIntroType(const std::string& value) {
    std::ofstream(dir_ / "control.ini", std::ios::binary)
        << "[Screen Saver.Zemlaro]\r\nintroType=" << value << "\r\n";
  }

  // Runs the saver for `ticks` timer ticks and reads the final screen.
  Snapshot Run(const char* screen, int ticks) {
    const auto png = dir_ / ("after_" + std::to_string(ticks) + ".png");
    const std::string command = "'" + binary_ + "' --headless --screen " + screen +
                                " --windows-dir '" + dir_.string() + "' --ticks " +
                                std::to_string(ticks) + " --snapshot '" + png.string() +
                                "' /s";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    Snapshot snapshot;
    EXPECT_TRUE(ReadPng(png, snapshot)) << "no snapshot from: " << command;
    return snapshot;
  }

  std::string binary_;
  std::filesystem::path dir_;
};

// Push down on 640 x 350: 88 steps, the 88th paints the last two rows, tick 89 is the
// ending tick with its fill, and the rectangles appear on tick 90.
TEST_F(ProgramRun, AnimationStartsOnTheTickAfterTheIntroEnds) {
  WriteIntroType("3");
  const Snapshot before_last = Run("640x350", 87);
  EXPECT_GT(before_last.non_black_rows(348, 350), 0) << "the picture's last two rows";
  EXPECT_EQ(before_last.non_black_rows(0, 348), 0);
  EXPECT_EQ(Run("640x350", 88).non_black(), 0);
  EXPECT_EQ(Run("640x350", 89).non_black(), 0);
  EXPECT_GT(Run("640x350", 90).non_black(), 0) << "the first animation step";
}

// Black at once takes exactly the first tick.
TEST_F(ProgramRun, BlackAtOnceUsesOneTick) {
  WriteIntroType("-2");
  EXPECT_EQ(Run("320x240", 1).non_black(), 0);
  EXPECT_GT(Run("320x240", 2).non_black(), 0);
}

// Without the key, the first run writes -1 back.
TEST_F(ProgramRun, MissingKeyIsWrittenBack) {
  Run("320x240", 1);
  std::ifstream in(dir_ / "control.ini", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("[Screen Saver.Zemlaro]"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("introType=-1"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace intro_test
