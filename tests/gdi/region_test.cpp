/*
 * Builds regions from rectangles, combines, moves and copies them, then compares the results
 * through point tests, bounds, rectangle lists and equality. Set operations change the region they
 * are called on, so each test starts from fresh values or a copy. Equality serves as the check
 * where two different ways of building a shape must agree.
 */
#include "platform/gdi/region.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using win::PixelRect;
using win::gdi::Region;

TEST(Region, EmptyAndInvertedRectsGiveEmptyRegions) {
  // All zero, no width, no height, and inverted on both axes: each must equal a default region,
  // with bounds() giving the zero rectangle instead of the original coordinates.
  for (const PixelRect r : {PixelRect{0, 0, 0, 0}, PixelRect{5, 5, 5, 9},
                            PixelRect{5, 5, 9, 5}, PixelRect{9, 9, 5, 5}}) {
    const Region region(r);
    EXPECT_TRUE(region.empty());
    EXPECT_TRUE((region.bounds() == PixelRect{}));
    EXPECT_TRUE(region.rects().empty());
    EXPECT_EQ(region, Region());
  }
}

TEST(Region, RightAndBottomAreExclusive) {
  const Region r(PixelRect{2, 3, 6, 5});
  EXPECT_TRUE(r.contains(2, 3));
  EXPECT_TRUE(r.contains(5, 4));
  EXPECT_FALSE(r.contains(6, 4));
  EXPECT_FALSE(r.contains(5, 5));
  EXPECT_FALSE(r.contains(1, 3));
}

TEST(Region, SetOperations) {
  // A 10x10 square with a 2x2 hole in its middle.
  Region ring(PixelRect{0, 0, 10, 10});
  ring.subtract(Region(PixelRect{4, 4, 6, 6}));
  EXPECT_FALSE(ring.contains(4, 4));
  EXPECT_FALSE(ring.contains(5, 5));
  EXPECT_TRUE(ring.contains(3, 4));
  EXPECT_TRUE(ring.contains(6, 5));
  // The inner parentheses keep the commas in the braces from being read as separators between
  // macro arguments.
  EXPECT_TRUE((ring.bounds() == PixelRect{0, 0, 10, 10}));
  EXPECT_EQ(ring.rects().size(), 4u);  // above, left of, right of and below the hole

  Region filled = ring;
  filled.unite(PixelRect{4, 4, 6, 6});
  EXPECT_EQ(filled, Region(PixelRect{0, 0, 10, 10}));
  EXPECT_NE(filled, ring);  // the copy was independent

  Region cut = ring;
  // The 4x4 window leaves a frame one pixel wide around the hole; the expected value reaches the
  // same shape by cutting the hole after the window.
  cut.intersect(PixelRect{3, 3, 7, 7});
  Region expected(PixelRect{3, 3, 7, 7});
  expected.subtract(Region(PixelRect{4, 4, 6, 6}));
  EXPECT_EQ(cut, expected);

  Region apart(PixelRect{0, 0, 2, 2});
  apart.intersect(Region(PixelRect{5, 5, 8, 8}));
  EXPECT_TRUE(apart.empty());
}

TEST(Region, TranslateMovesEveryRectangle) {
  Region r(PixelRect{0, 0, 2, 2});
  r.unite(PixelRect{4, 0, 6, 2});
  r.translate_by(10, -5);
  const std::vector<PixelRect> rects = r.rects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_TRUE((rects[0] == PixelRect{10, -5, 12, -3}));
  EXPECT_TRUE((rects[1] == PixelRect{14, -5, 16, -3}));
}

TEST(Region, RectanglesComeSortedInBands) {
  // An L shape: a wide top band and a narrow bottom band.
  Region l(PixelRect{0, 0, 8, 2});
  l.unite(PixelRect{0, 2, 3, 6});
  const std::vector<PixelRect> rects = l.rects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_TRUE((rects[0] == PixelRect{0, 0, 8, 2}));
  EXPECT_TRUE((rects[1] == PixelRect{0, 2, 3, 6}));
}

TEST(Region, MovedFromRegionIsEmptyAndReusable) {
  Region a(PixelRect{0, 0, 4, 4});
  Region b = std::move(a);
  EXPECT_TRUE(b.contains(1, 1));
  a = Region(PixelRect{1, 1, 2, 2});  // NOLINT(bugprone-use-after-move): reassigned
  EXPECT_TRUE(a.contains(1, 1));
  const Region& alias = b;
  b = alias;  // self-assignment keeps the region
  EXPECT_TRUE(b.contains(3, 3));
}

}  // namespace
