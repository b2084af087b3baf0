// The damage comes out as the pixman region of the same rectangles would list it:
// rectangle for rectangle, in the same bands and the same order, whatever the order and
// overlap of what was added.
#include "platform/gdi/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using win::PixelRect;
using win::gdi::Damage;
using win::gdi::Region;

std::string describe(std::span<const PixelRect> rects) {
  std::ostringstream out;
  for (const PixelRect& r : rects) out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
  return out.str();
}

// The rectangles of the pixman union of `rects`.
std::string region_of(const std::vector<PixelRect>& rects) {
  Region area;
  for (const PixelRect& r : rects) area.unite(r);
  return describe(area.rects());
}

std::string damage_of(Damage& damage, const std::vector<PixelRect>& rects) {
  for (const PixelRect& r : rects) damage.add(r);
  return describe(damage.take());
}

TEST(Damage, BandsAreThoseOfTheRegion) {
  const struct {
    const char* what;
    std::vector<PixelRect> rects;
  } cases[] = {
      {"nothing", {}},
      {"empty and inverted rectangles", {{3, 3, 3, 9}, {3, 3, 9, 3}, {9, 9, 2, 2}}},
      {"one rectangle", {{2, 3, 6, 5}}},
      {"the same twice", {{2, 3, 6, 5}, {2, 3, 6, 5}}},
      {"side by side, touching: one", {{0, 0, 4, 4}, {4, 0, 8, 4}}},
      {"one above the other, touching: one", {{0, 4, 4, 8}, {0, 0, 4, 4}}},
      {"apart in one band", {{10, 0, 12, 4}, {0, 0, 2, 4}}},
      {"an outline, sides first", {{0, 1, 1, 9}, {9, 1, 10, 9}, {0, 0, 10, 1}, {0, 9, 10, 10}}},
      {"overlapping at a corner", {{0, 0, 6, 6}, {4, 4, 10, 10}}},
      {"one inside another", {{0, 0, 10, 10}, {2, 2, 4, 4}}},
      {"a cross", {{4, 0, 6, 10}, {0, 4, 10, 6}}},
      {"bands that meet with other spans", {{0, 0, 4, 2}, {0, 2, 8, 4}, {0, 4, 4, 6}}},
      {"a gap between equal bands", {{0, 0, 4, 2}, {0, 3, 4, 5}}},
      {"negative coordinates", {{-5, -5, 0, 0}, {-2, -8, 2, -3}}},
  };
  Damage damage;
  for (const auto& c : cases) EXPECT_EQ(damage_of(damage, c.rects), region_of(c.rects)) << c.what;
}

TEST(Damage, RandomRectanglesGiveTheRegionsBands) {
  std::mt19937 random(20261220);
  Damage damage;  // one for all rounds: what a take leaves behind must not matter
  for (int round = 0; round < 500; ++round) {
    std::uniform_int_distribution<int> count(1, round % 10 == 0 ? 300 : 20);
    std::uniform_int_distribution<int> coordinate(0, 60);
    std::vector<PixelRect> rects(static_cast<std::size_t>(count(random)));
    for (PixelRect& r : rects) {
      const int a = coordinate(random), b = coordinate(random);
      const int c = coordinate(random), d = coordinate(random);
      // Mostly thin lines and small boxes, as outlines and text make them.
      r = {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
      if (round % 3 == 0) r.right = std::min(r.right, r.left + 1);
      if (round % 3 == 1) r.bottom = std::min(r.bottom, r.top + 1);
    }
    ASSERT_EQ(damage_of(damage, rects), region_of(rects)) << "round " << round;
  }
}

TEST(Damage, LongRunsWithoutATakeKeepTheArea) {
  // More rectangles than are ever held unbanded: the early ones are folded into bands
  // on the way, and the take still gives the whole area.
  std::vector<PixelRect> rects;
  for (int i = 0; i < 20000; ++i) rects.push_back({i % 97, i % 89, i % 97 + 3, i % 89 + 2});
  Damage damage;
  EXPECT_EQ(damage_of(damage, rects), region_of(rects));
  EXPECT_TRUE(damage.empty());
  EXPECT_TRUE(damage.take().empty());
}

TEST(Damage, RegionsAddTheirRectangles) {
  Region ring(PixelRect{0, 0, 10, 10});
  ring.subtract(Region(PixelRect{4, 4, 6, 6}));
  Damage damage;
  damage.add(ring);
  damage.add(PixelRect{4, 4, 5, 5});
  Region expected = ring;
  expected.unite(PixelRect{4, 4, 5, 5});
  EXPECT_FALSE(damage.empty());
  EXPECT_EQ(describe(damage.take()), describe(expected.rects()));
}

}  // namespace
