// Fitting a grab of the display to a screen of another size.
#include "host/sdl/initial_picture.h"

#include <gtest/gtest.h>

namespace host::sdl {
namespace {

TEST(FittedPicture, SameSizeStaysAsItIs) {
  const std::vector<std::uint32_t> pixels{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(fitted(pixels, 3, 2, {3, 2}), pixels);
}

TEST(FittedPicture, ScaledUpWithWholePixels) {
  // 2x2 to 4x4: each pixel becomes a 2x2 block.
  const std::vector<std::uint32_t> expected{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
  EXPECT_EQ(fitted({1, 2, 3, 4}, 2, 2, {4, 4}), expected);
}

TEST(FittedPicture, WiderPictureIsCroppedAboutItsCentre) {
  // 4x1 on a 2x1 screen: same height, the middle two columns.
  EXPECT_EQ(fitted({1, 2, 3, 4}, 4, 1, {2, 1}), (std::vector<std::uint32_t>{2, 3}));
  // A 2:1 grab on a 3:2 screen of half its height: scaled by 1/2, sides cut.
  std::vector<std::uint32_t> grab(16 * 8);
  for (int i = 0; i < 16 * 8; ++i) grab[i] = static_cast<std::uint32_t>(i % 16);  // column
  const std::vector<std::uint32_t> out = fitted(grab, 16, 8, {6, 4});
  ASSERT_EQ(out.size(), 24u);
  // Scaled to 8 columns (every second), 1 cut at each side: columns 2, 4, ..., 12.
  EXPECT_EQ(out[0], 2u);
  EXPECT_EQ(out[5], 12u);
}

TEST(FittedPicture, TallerPictureIsCroppedAboveAndBelow) {
  std::vector<std::uint32_t> grab(2 * 6);
  for (int i = 0; i < 12; ++i) grab[i] = static_cast<std::uint32_t>(i / 2);  // row
  const std::vector<std::uint32_t> out = fitted(grab, 2, 6, {2, 2});
  EXPECT_EQ(out, (std::vector<std::uint32_t>{2, 2, 3, 3}));
}

}  // namespace
}  // namespace host::sdl
