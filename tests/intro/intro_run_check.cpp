/*
 * Steps the program's intro and the reference model in lockstep from the same desktop and seed,
 * stopping at the end of the first tick that shows a failure; the random generators are compared
 * only once every tick has passed.
 */
#include "intro_run_check.h"

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "program/intro/intro.h"
#include "program/saver/random.h"

namespace intro_test {

RunOutcome CheckIntroRun(int width, int height, std::optional<int> intro_type,
                         std::uint16_t seed, int extra_ticks) {
  IntroRun run(width, height, intro_type, seed);
  intro_model::Generator random(seed);
  const intro_model::Choice choice = intro_model::choose(intro_type, random);
  // The choice has to come first: a random kind uses up a draw, and the transition goes on from
  // the state that leaves.
  intro_model::Transition model(choice.kind,
                                intro_model::Image(width, height, run.desktop()), random);
  // With -1 the loop runs just extra_ticks times and expects 0 each time. Kind 3 on 640 x 350 has
  // 88 steps, so ticks 1 to 89 must return 1 and three extra ticks, 90 to 92, must return 0.
  const int steps = choice.intro ? intro_model::expected_steps(choice.kind, width, height) : -1;
  RunOutcome outcome{choice.kind, 0};

  // Before the first tick the window shows the desktop untouched.
  EXPECT_TRUE(run.matches(model.screen())) << "before the first tick";

  auto& gdi = run.platform().gdi();
  auto& user = run.platform().user();
  for (int tick = 1; tick <= steps + 1 + extra_ticks; ++tick) {
    const auto objects_before = gdi.live_objects();
    const auto cursor_before = user.cursor_show_count();
    const int result = IntroStep(run.window());
    const int expected = choice.intro ? model.tick() : 0;
    if (result == 1) ++outcome.intro_ticks;

    SCOPED_TRACE(::testing::Message() << width << "x" << height << " kind " << choice.kind
                                      << " tick " << tick);
    EXPECT_EQ(result, expected);
    EXPECT_EQ(result, tick <= steps + 1 ? 1 : 0) << "steps: " << steps;
    EXPECT_TRUE(run.matches(model.screen()));
    EXPECT_EQ(gdi.live_objects(), objects_before);
    EXPECT_EQ(user.cursor_show_count(), cursor_before);
    // A mismatch found before the loop also ends the run here, after tick 1.
    if (::testing::Test::HasFailure()) return outcome;
  }
  EXPECT_EQ(randomState, model.random().state()) << "the program drew a different number of "
                                                     "random numbers";
  return outcome;
}

}  // namespace intro_test
