// Settings that the host serves for one run: read in place of the file's, never written.
#include "tests/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

using win::GetPrivateProfileInt;
using win::GetPrivateProfileString;
using win::WritePrivateProfileString;

class ProfileOverridesTest : public ::testing::Test {
 protected:
  ProfileOverridesTest() {
    std::filesystem::create_directories(folder());
    write_bytes(folder() / "control.ini", file_text);
    win::PlatformOptions options{folder()};
    options.profile_overrides = {
        {"control.ini", "Screen Saver.Zemlaro Spiegelflug", "usedObjects", "25"},
        {"control.ini", "Screen Saver.Zemlaro", "introType", "-1"},
        {"control.ini", "Screen Saver.Zemlaro", "introType", "-3"},  // the later one counts
    };
    platform_ = std::make_unique<win::Platform>(backend_, std::move(options));
  }
  std::filesystem::path folder() const { return temp_.path() / "windows"; }

  static constexpr const char* file_text =
      "[Screen Saver.Zemlaro Spiegelflug]\r\nusedObjects=7\r\nSpeed=300\r\n"
      "[Screen Saver.Zemlaro]\r\nintroType=5\r\n";
  TempDir temp_;
  host::HeadlessBackend backend_{{64, 48}, std::vector<std::uint32_t>(64 * 48), 0, {}};
  std::unique_ptr<win::Platform> platform_;
};

TEST_F(ProfileOverridesTest, ReadsGetTheOverrideWhateverTheFileHolds) {
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zemlaro Spiegelflug", "usedObjects", 5, "control.ini"), 25);
  // Names compare without case, as the file's do.
  EXPECT_EQ(GetPrivateProfileInt("SCREEN SAVER.ZEMLARO", "INTROTYPE", -1, "CONTROL.INI"), -3);
  char text[8];
  EXPECT_EQ(GetPrivateProfileString("Screen Saver.Zemlaro Spiegelflug", "usedObjects", "", text,
                                    sizeof text, "control.ini"),
            2);
  EXPECT_STREQ(text, "25");
  // Keys without an override, and other files, read as they stand.
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zemlaro Spiegelflug", "Speed", 100, "control.ini"), 300);
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zemlaro", "introType", 9, "other.ini"), 9);
  // Also when the file is gone.
  std::filesystem::remove(folder() / "control.ini");
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zemlaro Spiegelflug", "usedObjects", 5, "control.ini"), 25);
}

TEST_F(ProfileOverridesTest, WritesOfAnOverriddenKeyLeaveTheFileAsItWas) {
  // The random intro writes its -1 back; the user's own choice must stay in the file.
  EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zemlaro", "introType", "-1", "control.ini"));
  EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zemlaro Spiegelflug", "usedObjects", nullptr,
                                        "control.ini"));
  EXPECT_EQ(read_bytes(folder() / "control.ini"), file_text);
  EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Zemlaro", "introType", 9, "control.ini"), -3);
  // Other keys are written as ever.
  EXPECT_TRUE(WritePrivateProfileString("Screen Saver.Zemlaro Spiegelflug", "Speed", "50", "control.ini"));
  EXPECT_NE(read_bytes(folder() / "control.ini").find("Speed=50\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kernel_test
