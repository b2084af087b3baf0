// PNG files: what is written reads back pixel for pixel, and what is not a PNG says so.
#include "host/pictures/png_io.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_files.h"

namespace {

TEST(PngIo, WrittenScreenReadsBackExactly) {
  host_test::TempFolder folder;
  // 3 x 2 pixels in a view whose rows are 4 pixels apart; the gap must not be written.
  const std::uint32_t pixels[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xDEAD,
                                  0x123456, 0xFFFFFF, 0x000000, 0xBEEF};
  const win::PixelView view{pixels, 3, 2, 4};
  std::string error;
  ASSERT_TRUE(host::write_png(folder.file("a.png"), view, error)) << error;

  const std::optional<host::Image> image = host::read_png(folder.file("a.png"), error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->pixels, (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0x123456,
                                                       0xFFFFFF, 0x000000}));
}

TEST(PngIo, ProblemsAreReportedWithTheFileName) {
  host_test::TempFolder folder;
  std::ofstream(folder.file("text.png")) << "this is not a picture";
  std::string error;
  EXPECT_FALSE(host::read_png(folder.file("missing.png"), error));
  EXPECT_NE(error.find("missing.png: No such file"), std::string::npos) << error;
  EXPECT_FALSE(host::read_png(folder.file("text.png"), error));
  EXPECT_NE(error.find("text.png: not a readable PNG file"), std::string::npos) << error;

  const std::uint32_t pixel = 0;
  EXPECT_FALSE(host::write_png(folder.file("no/such/folder.png"), {&pixel, 1, 1, 1}, error));
  EXPECT_NE(error.find("cannot write the PNG file"), std::string::npos) << error;
}

}  // namespace
