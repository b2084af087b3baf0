// The screen after every tick of every intro kind, pixel for pixel against the model.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "intro_run_check.h"
#include "reference_model.h"

namespace intro_test {
namespace {

struct ScreenSize {
  int width, height;
};

class EveryKind : public ::testing::TestWithParam<std::tuple<int, ScreenSize>> {};

std::string KindAndSizeName(const ::testing::TestParamInfo<EveryKind::ParamType>& info) {
  const int kind = std::get<0>(info.param);
  const ScreenSize size = std::get<1>(info.param);
  return "kind" + std::to_string(kind) + "_" + std::to_string(size.width) + "x" +
         std::to_string(size.height);
}

TEST_P(EveryKind, ScreenMatchesTheModelAfterEveryTick) {
  const auto [kind, size] = GetParam();
  const RunOutcome outcome = CheckIntroRun(size.width, size.height, kind);
  EXPECT_EQ(outcome.kind, kind);
  EXPECT_EQ(outcome.intro_ticks, intro_model::expected_steps(kind, size.width, size.height) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryKind,
    ::testing::Combine(::testing::Range(0, 14),
                       ::testing::Values(ScreenSize{640, 480}, ScreenSize{640, 350},
                                         ScreenSize{800, 600}, ScreenSize{1024, 768})),
    KindAndSizeName);

// Client areas too small for a 128-pixel square, and odd sizes that leave partial
// bands: every kind still runs to its end, drawing what the model draws.
INSTANTIATE_TEST_SUITE_P(
    SmallScreens, EveryKind,
    ::testing::Combine(::testing::Range(0, 14),
                       ::testing::Values(ScreenSize{64, 64}, ScreenSize{100, 300},
                                         ScreenSize{1, 1}, ScreenSize{127, 129},
                                         ScreenSize{640, 448})),
    KindAndSizeName);

// introType values outside 0..13 and their meaning: -3 no intro at all, -2 black at
// once, missing (or -1) a random kind, anything else the remainder modulo 14, where a
// negative remainder also means black at once.
struct IntroTypeCase {
  const char* name;
  std::optional<int> intro_type;
  int kind;         // -1: no intro
  int intro_ticks;  // ticks on which IntroStep returns 1 on 640 x 480
};

class IntroTypes : public ::testing::TestWithParam<IntroTypeCase> {};

TEST_P(IntroTypes, ChooseTheirKind) {
  const IntroTypeCase& c = GetParam();
  const RunOutcome outcome = CheckIntroRun(640, 480, c.intro_type);
  if (c.kind >= 0) {
    EXPECT_EQ(outcome.kind, c.kind);
  }
  EXPECT_EQ(outcome.intro_ticks, c.intro_ticks);
}

INSTANTIATE_TEST_SUITE_P(Values, IntroTypes,
                         ::testing::Values(IntroTypeCase{"minus4", -4, 13, 1},
                                           IntroTypeCase{"minus3", -3, -1, 0},
                                           IntroTypeCase{"minus2", -2, 13, 1},
                                           IntroTypeCase{"minus14", -14, 0, 241},
                                           IntroTypeCase{"minus27", -27, 13, 1},
                                           IntroTypeCase{"fourteen", 14, 0, 241},
                                           IntroTypeCase{"twentyseven", 27, 13, 1},
                                           IntroTypeCase{"fortyone", 41, 13, 1},
                                           IntroTypeCase{"nineteen", 19, 5, 81}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the key the kind is the first random draw modulo 14. Seeds are picked so that
// the draw gives a kind of each sort, black at once among them.
TEST(IntroTypeMissing, DrawsTheKind) {
  for (int wanted : {13, 5, 11, 9}) {
    std::uint16_t seed = 1;
    while (intro_model::Generator(seed).next() % 14 != wanted) ++seed;
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const RunOutcome outcome = CheckIntroRun(640, 480, std::nullopt, seed);
    EXPECT_EQ(outcome.kind, wanted);
    if (HasFailure()) return;
  }
}

// The step counts of every kind on 640 x 480 and of the formulas for other sizes agree
// with what the model's geometry gives.
TEST(StepCounts, TableAndFormulas) {
  const int table640x480[14] = {240, 32, 128, 120, 120, 80, 80, 127, 127, 127, 127, 7, 384, 0};
  for (int kind = 0; kind < 14; ++kind)
    EXPECT_EQ(intro_model::expected_steps(kind, 640, 480), table640x480[kind]) << kind;
  EXPECT_EQ(intro_model::expected_steps(3, 640, 350), 88);
  EXPECT_EQ(intro_model::expected_steps(4, 640, 350), 88);
  EXPECT_EQ(intro_model::expected_steps(11, 640, 448), 6);
  EXPECT_EQ(intro_model::expected_steps(11, 640, 350), 5);
  EXPECT_EQ(intro_model::expected_steps(0, 1024, 768), 384);
}

}  // namespace
}  // namespace intro_test
