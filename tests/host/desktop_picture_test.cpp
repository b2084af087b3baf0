// The desktop: a file's picture placed on the screen, and the built-in picture.
#include "host/pictures/desktop_picture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A 4 x 2 picture whose pixels are numbered 1..8.
host::Image numbered_picture() { return {4, 2, {1, 2, 3, 4, 5, 6, 7, 8}}; }

TEST(DesktopPicture, SmallerPictureIsCentredOnBlack) {
  const auto pixels = host::centred_desktop(numbered_picture(), {6, 4});
  // Offset (1, 1): one black column and row on the left and top.
  EXPECT_EQ(pixels, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0,  //
                                                0, 1, 2, 3, 4, 0,  //
                                                0, 5, 6, 7, 8, 0,  //
                                                0, 0, 0, 0, 0, 0}));
}

TEST(DesktopPicture, LargerPictureIsCroppedAboutItsCentre) {
  EXPECT_EQ(host::centred_desktop(numbered_picture(), {2, 1}), (std::vector<std::uint32_t>{2, 3}));
  // Wider screen, lower screen: centred one way, cropped the other.
  EXPECT_EQ(host::centred_desktop(numbered_picture(), {6, 1}),
            (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 0}));
}

TEST(DesktopPicture, BuiltInPictureFillsAnyScreenInSeveralColours) {
  for (const win::ScreenSize size : {win::ScreenSize{1, 1}, win::ScreenSize{37, 5},
                                     win::ScreenSize{640, 480}, win::ScreenSize{1920, 1080}}) {
    const auto pixels = host::builtin_desktop(size);
    ASSERT_EQ(pixels.size(), std::size_t(size.width) * size.height);
    if (size.width >= 640) {
      const std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
      EXPECT_GE(colours.size(), 10u) << "the intros need a picture to work on";
      EXPECT_EQ(pixels.front(), 0x008080u) << "the corner shows the desktop colour";
    }
  }
}

}  // namespace
