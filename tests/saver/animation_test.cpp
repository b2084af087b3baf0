// The rectangle animation and the random generator.
#include <gtest/gtest.h>

#include <set>

#include "platform/gdi/gdi.h"
#include "program/saver/animation.h"
#include "program/saver/random.h"
#include "tests/saver/saver_fixture.h"

namespace {

using win::POINT;

TEST(Random, SeedOneAndTheProgramStartStateBothGive41) {
  randomState = 1;  // the program-start state
  EXPECT_EQ(NextRandom(), 41);
  SeedRandom(1);
  EXPECT_EQ(NextRandom(), 41);
  EXPECT_EQ(NextRandom(), 18467);
  EXPECT_EQ(NextRandom(), 6334);
}

TEST(Random, SeedClearsTheUpperHalfAndResultsStayIn15Bits) {
  randomState = 0xFFFFFFFFu;
  SeedRandom(0xABCD);
  EXPECT_EQ(randomState, 0xABCDu);
  std::uint32_t reference = 0xABCD;
  for (int i = 0; i < 10000; ++i) {
    reference = reference * 214013u + 2531011u;
    const std::int16_t value = NextRandom();
    ASSERT_EQ(value, static_cast<std::int16_t>((reference >> 16) & 0x7FFF)) << "draw " << i;
    ASSERT_GE(value, 0);
  }
}

TEST(RingBack, WrapsWithinTheRingOfUsedObjectsPlusOneSlots) {
  struct Case {
    std::int16_t used, slot, n, expected;
  };
  const Case cases[] = {
      {5, 3, 1, 2}, {5, 0, 1, 5}, {5, 0, 5, 1}, {5, 5, 5, 0}, {5, 2, 5, 3},
      {1, 0, 1, 1}, {1, 1, 1, 0}, {25, 0, 25, 1}, {25, 25, 25, 0}, {25, 0, 1, 25},
  };
  for (const Case& c : cases) {
    RectangleRing.usedObjects = c.used;
    EXPECT_EQ(RingBack(c.slot, c.n), c.expected)
        << "usedObjects " << c.used << ", slot " << c.slot << ", n " << c.n;
  }
  RectangleRing = RectangleRingState{};
}

class AnimationTest : public SaverTest {
 protected:
  // A saver window over a 640 x 480 screen, seeded from the defaults, then the ring put
  // into a chosen state.
  void SetUp() override {
    SaverTest::SetUp();
    window_ = OpenSaverWindow();
    ASSERT_TRUE(window_);
  }
  win::HWND window_;
};

TEST_F(SaverTest, SeedingSpeedsCornerBUpTwoToFourTimesWithXDrawnFirst) {
  std::set<std::int16_t> xs, ys;
  for (std::int64_t clock = 1000; clock < 1060; ++clock) {
    StartPlatform(640, 480, clock);
    RectangleRing = RectangleRingState{};
    SaverSettingsRecord settings;  // xVelocity 2, yVelocity 3
    settings.xPosition = 17;
    settings.yPosition = 33;
    SeedAnimation(settings);
    // The seed is the low 16 bits of the clock; the x multiplier is drawn first.
    std::uint32_t state = static_cast<std::uint32_t>(clock) & 0xFFFF;
    auto next = [&state] {
      state = state * 214013u + 2531011u;
      return static_cast<int>((state >> 16) & 0x7FFF);
    };
    const int mx = next() % 3 + 2;
    const int my = next() % 3 + 2;
    EXPECT_EQ(RectangleRing.velocityA, (POINT{2, 3}));
    EXPECT_EQ(RectangleRing.velocityB, (POINT{static_cast<std::int16_t>(2 * mx),
                                              static_cast<std::int16_t>(3 * my)}));
    EXPECT_EQ(RectangleRing.cornerA[0], (POINT{17, 33}));
    EXPECT_EQ(RectangleRing.cornerB[0], (POINT{17, 33}));
    EXPECT_EQ(randomState, state);
    xs.insert(RectangleRing.velocityB.x);
    ys.insert(RectangleRing.velocityB.y);
  }
  EXPECT_EQ(xs, (std::set<std::int16_t>{4, 6, 8}));
  EXPECT_EQ(ys, (std::set<std::int16_t>{6, 9, 12}));
}

TEST_F(SaverTest, SeedingKeepsCurrentDrawnAndColour) {
  StartPlatform();
  RectangleRing.current = 3;
  RectangleRing.drawn = 2;
  PenColour.green = 7;
  SaverSettingsRecord settings;
  settings.xVelocity = -32768;  // the product keeps 16 bits
  SeedAnimation(settings);
  EXPECT_EQ(RectangleRing.current, 3);
  EXPECT_EQ(RectangleRing.drawn, 2);
  EXPECT_EQ(PenColour.green, 7);
  EXPECT_EQ(RectangleRing.cornerA[3], (POINT{0, 0}));
  // -32768 times 2 or 4 wraps to 0; times 3 to -32768.
  EXPECT_TRUE(RectangleRing.velocityB.x == 0 || RectangleRing.velocityB.x == -32768);
}

TEST_F(AnimationTest, UsedObjectsOutsideTheRingAreLimitedWhenSeeded) {
  struct Case {
    std::int16_t configured, seeded;
  };
  const Case cases[] = {{0, 1}, {-7, 1}, {-32768, 1}, {1, 1}, {25, 25}, {26, 25}, {30, 25},
                        {32767, 25}};
  for (const Case& c : cases) {
    SaverSettingsRecord settings;
    settings.usedObjects = c.configured;
    SeedAnimation(settings);
    EXPECT_EQ(RectangleRing.usedObjects, c.seeded) << "configured " << c.configured;
    // A hundred steps stay inside the ring's slots (the sanitizer build checks that).
    for (int i = 0; i < 100; ++i) AnimationStep(window_);
    EXPECT_GE(RectangleRing.current, 0);
    EXPECT_LE(RectangleRing.current, RectangleRing.usedObjects);
  }
}

// One corner component at a time: where it was, its velocity, and what one step makes
// of them on a 640 x 480 client area.
struct BounceCase {
  const char* what;
  std::int16_t position, velocity;
  std::int16_t expectedPosition, expectedVelocity;
};

TEST_F(AnimationTest, CornersBounceOffAndClampToTheEdgesIncludingRightAndBottom) {
  const BounceCase xCases[] = {
      {"reaches the right edge exactly: turns, stays on it", 636, 4, 640, -4},
      {"overshoots the right edge: turns, drawn on it", 638, 4, 640, -4},
      {"moves back from the edge", 640, -4, 636, -4},
      {"reaches the left edge exactly: turns", 4, -4, 0, 4},
      {"overshoots the left edge: turns, drawn on it", 2, -4, 0, 4},
      {"inside, no turn", 300, 7, 307, 7},
      {"velocity 0 never turns, even on the edge", 640, 0, 640, 0},
      {"velocity 0 outside is clamped and stays", 700, 0, 640, 0},
      {"velocity 0 at the left edge", 0, 0, 0, 0},
      {"outside and moving away: turns and clamps", 650, 3, 640, -3},
      {"outside on the left, moving in: no turn, clamped", -20, 5, 0, 5},
  };
  for (const BounceCase& c : xCases) {
    SCOPED_TRACE(c.what);
    RectangleRing.usedObjects = 5;
    RectangleRing.current = 0;
    RectangleRing.drawn = 0;
    RectangleRing.cornerA[0] = POINT{c.position, 100};
    RectangleRing.cornerB[0] = POINT{c.position, 200};
    RectangleRing.velocityA = POINT{c.velocity, 0};
    RectangleRing.velocityB = POINT{c.velocity, 0};
    AnimationStep(window_);
    EXPECT_EQ(RectangleRing.current, 1);
    EXPECT_EQ(RectangleRing.cornerA[1].x, c.expectedPosition);
    EXPECT_EQ(RectangleRing.velocityA.x, c.expectedVelocity);
    EXPECT_EQ(RectangleRing.cornerB[1].x, c.expectedPosition);
    EXPECT_EQ(RectangleRing.velocityB.x, c.expectedVelocity);
  }
  // The same rules on y against the bottom edge 480.
  const BounceCase yCases[] = {
      {"reaches the bottom exactly", 477, 3, 480, -3},
      {"overshoots the bottom", 478, 3, 480, -3},
      {"overshoots the top", 1, -3, 0, 3},
      {"velocity 0 on the bottom", 480, 0, 480, 0},
  };
  for (const BounceCase& c : yCases) {
    SCOPED_TRACE(c.what);
    RectangleRing.current = 0;
    RectangleRing.cornerA[0] = POINT{100, c.position};
    RectangleRing.cornerB[0] = POINT{100, c.position};
    RectangleRing.velocityA = POINT{0, c.velocity};
    RectangleRing.velocityB = POINT{0, c.velocity};
    AnimationStep(window_);
    EXPECT_EQ(RectangleRing.cornerA[1].y, c.expectedPosition);
    EXPECT_EQ(RectangleRing.velocityA.y, c.expectedVelocity);
    EXPECT_EQ(RectangleRing.cornerB[1].y, c.expectedPosition);
    EXPECT_EQ(RectangleRing.velocityB.y, c.expectedVelocity);
  }
}

TEST_F(AnimationTest, OvershootIsDrawnOnTheEdgeAndComesBackNextStep) {
  RectangleRing.usedObjects = 5;
  RectangleRing.current = 0;
  RectangleRing.cornerA[0] = POINT{638, 10};
  RectangleRing.velocityA = POINT{4, 0};
  AnimationStep(window_);
  EXPECT_EQ(RectangleRing.cornerA[1].x, 640);
  AnimationStep(window_);
  EXPECT_EQ(RectangleRing.cornerA[2].x, 636);
}

TEST_F(AnimationTest, ColourWalkChangesOnlyThePickedComponentWithThreeDraws) {
  for (int step = 0; step < 300; ++step) {
    const PenColourState before = PenColour;
    std::uint32_t state = randomState;
    auto next = [&state] {
      state = state * 214013u + 2531011u;
      return static_cast<int>((state >> 16) & 0x7FFF);
    };
    const int k = next() % 3;
    const int s = next();
    const int t = next();
    int expected[3] = {before.red, before.green, before.blue};
    expected[k] = (expected[k] + s % (t % (k + 1) + 5)) % 256;
    AnimationStep(window_);
    ASSERT_EQ(randomState, state) << "exactly three draws per step";
    ASSERT_EQ(PenColour.red, expected[0]);
    ASSERT_EQ(PenColour.green, expected[1]);
    ASSERT_EQ(PenColour.blue, expected[2]);
  }
}

TEST_F(AnimationTest, ColourComponentWrapsFrom255To0) {
  // Find a generator state whose step adds 4 to red, then start red at 253.
  for (std::uint32_t seed = 0; seed < 100000; ++seed) {
    std::uint32_t state = seed;
    auto next = [&state] {
      state = state * 214013u + 2531011u;
      return static_cast<int>((state >> 16) & 0x7FFF);
    };
    const int k = next() % 3;
    const int s = next();
    next();  // the third draw, which cannot matter for red
    if (k != 0 || s % 5 != 4) continue;  // red adds s mod ((t mod 1) + 5)
    randomState = seed;
    PenColour.red = 253;
    AnimationStep(window_);
    EXPECT_EQ(PenColour.red, 1);
    return;
  }
  FAIL() << "no seed adds 4 to red";
}

// drawn and current step by step, and which slot each step erases (-1: none).
struct ScheduleRow {
  std::int16_t current, drawn, erased;
};

void ExpectSchedule(win::HWND window, std::int16_t used,
                    std::initializer_list<ScheduleRow> rows) {
  RectangleRing = RectangleRingState{};
  RectangleRing.usedObjects = used;
  int step = 0;
  for (const ScheduleRow& row : rows) {
    ++step;
    AnimationStep(window);
    EXPECT_EQ(RectangleRing.current, row.current) << "step " << step;
    EXPECT_EQ(RectangleRing.drawn, row.drawn) << "step " << step;
    // The erased slot is the one after the new current; a step erases only once drawn
    // has reached usedObjects.
    if (row.erased >= 0) {
      EXPECT_EQ(RingBack(RectangleRing.current, used), row.erased) << "step " << step;
    }
  }
}

TEST_F(AnimationTest, EraseScheduleOfUsedObjectsOneAndFive) {
  // usedObjects 1: two slots; from the first step on the previous slot is erased, the
  // first time the never-drawn seed slot.
  ExpectSchedule(window_, 1, {{1, 1, 0}, {0, 1, 1}, {1, 1, 0}});
  // usedObjects 5: steps 1 to 4 erase nothing (drawn below 5), step 5 erases slot 0,
  // step 6 writes slot 0 and erases slot 1.
  ExpectSchedule(window_, 5,
                 {{1, 1, -1}, {2, 2, -1}, {3, 3, -1}, {4, 4, -1}, {5, 5, 0}, {0, 5, 1}, {1, 5, 2}});
}

TEST_F(AnimationTest, NewRectangleShowsFourFoldAndIsErasedInBlackLater) {
  // usedObjects 2: step 1 draws slot 1, step 2 erases the seed slot 0 (zero size, so
  // nothing shows), step 3 erases slot 1 in black.
  RectangleRing = RectangleRingState{};
  RectangleRing.usedObjects = 2;
  RectangleRing.cornerA[0] = POINT{100, 50};
  RectangleRing.cornerB[0] = POINT{100, 50};
  RectangleRing.velocityA = POINT{10, 20};
  RectangleRing.velocityB = POINT{40, 60};
  AnimationStep(window_);
  // Slot 1: A (110, 70), B (140, 110): outline of 110..139 x 70..109.
  const std::uint32_t pen = (static_cast<std::uint32_t>(PenColour.red) << 16) |
                            (static_cast<std::uint32_t>(PenColour.green) << 8) | PenColour.blue;
  const std::uint32_t desktop = 0x00336699;
  EXPECT_EQ(Pixel(110, 70), pen);
  EXPECT_EQ(Pixel(139, 109), pen);
  EXPECT_EQ(Pixel(140, 110), desktop) << "right and bottom are exclusive";
  EXPECT_EQ(Pixel(120, 90), desktop) << "the hollow brush leaves the inside alone";
  // Mirrored left to right: 640-140 .. 640-110 = 500..529.
  EXPECT_EQ(Pixel(500, 70), pen);
  EXPECT_EQ(Pixel(529, 109), pen);
  // Both ways: 500..529 x 370..409; top to bottom: 110..139 x 370..409.
  EXPECT_EQ(Pixel(500, 370), pen);
  EXPECT_EQ(Pixel(529, 409), pen);
  EXPECT_EQ(Pixel(110, 370), pen);
  EXPECT_EQ(Pixel(139, 409), pen);
  AnimationStep(window_);
  EXPECT_EQ(Pixel(110, 70), pen) << "the seed slot's erase draws nothing";
  AnimationStep(window_);
  EXPECT_EQ(Pixel(110, 70), 0u);
  EXPECT_EQ(Pixel(529, 409), 0u);
}

TEST_F(AnimationTest, CornerBLeftOfAndAboveCornerAStillDrawsAnOrderedRectangle) {
  RectangleRing = RectangleRingState{};
  RectangleRing.usedObjects = 5;
  RectangleRing.cornerA[0] = POINT{200, 200};
  RectangleRing.cornerB[0] = POINT{150, 120};
  RectangleRing.velocityA = POINT{0, 0};
  RectangleRing.velocityB = POINT{0, 0};
  AnimationStep(window_);
  const std::uint32_t pen = (static_cast<std::uint32_t>(PenColour.red) << 16) |
                            (static_cast<std::uint32_t>(PenColour.green) << 8) | PenColour.blue;
  EXPECT_EQ(Pixel(150, 120), pen);
  EXPECT_EQ(Pixel(199, 199), pen);
  EXPECT_EQ(Pixel(175, 120), pen);
}

TEST_F(AnimationTest, EveryStepGivesBackItsDcPensAndBrushes) {
  const win::gdi::LiveObjects before = platform().gdi().live_objects();
  for (int i = 0; i < 60; ++i) {
    AnimationStep(window_);
    ASSERT_EQ(platform().gdi().live_objects(), before) << "after step " << i + 1;
  }
}

TEST_F(AnimationTest, StepsWithoutPenBrushOrDcRunThroughAndLeakNothing) {
  const win::gdi::LiveObjects before = platform().gdi().live_objects();
  const win::Service failing[] = {win::Service::CreatePen, win::Service::CreateBrushIndirect,
                                  win::Service::GetDC};
  for (const win::Service service : failing) {
    platform().faults().fail_next(service, 1);
    AnimationStep(window_);
    platform().faults().clear();
    EXPECT_EQ(platform().gdi().live_objects(), before)
        << "service " << static_cast<int>(service);
  }
  // The ring moved on all the same.
  EXPECT_EQ(RectangleRing.drawn, 3);
}

}  // namespace
