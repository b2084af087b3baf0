// Which effects create their pen and brush on the ending call, and which never create
// any: observed through fault injection, since an armed fault stays pending until the
// service is called.
#include <gtest/gtest.h>

#include "intro_fixture.h"
#include "platform/gdi/gdi.h"
#include "program/intro/intro.h"
#include "reference_model.h"

namespace intro_test {
namespace {

bool StillPending(win::Platform& platform, win::Service service) {
  return platform.faults().should_fail(service);
}

struct EndingCase {
  int kind;
  bool creates_on_ending_call;
};

class EndingCall : public ::testing::TestWithParam<EndingCase> {};

TEST_P(EndingCall, CreatesObjectsOnlyWhereTheEndTestComesAfter) {
  const auto [kind, creates] = GetParam();
  IntroRun run(640, 480, kind);
  const int steps = intro_model::expected_steps(kind, 640, 480);
  for (int tick = 0; tick < steps; ++tick) ASSERT_EQ(IntroStep(run.window()), 1);
  const std::vector<std::uint32_t> before_end = run.screen();

  auto& faults = run.platform().faults();
  faults.fail_next(win::Service::CreatePen);
  faults.fail_next(win::Service::CreateSolidBrush);
  faults.fail_next(win::Service::CreateBrushIndirect);
  ASSERT_EQ(IntroStep(run.window()), 1);
  const bool pen_created = !StillPending(run.platform(), win::Service::CreatePen);
  const bool brush_created = !StillPending(run.platform(), win::Service::CreateSolidBrush) ||
                             !StillPending(run.platform(), win::Service::CreateBrushIndirect);
  EXPECT_EQ(pen_created, creates);
  EXPECT_EQ(brush_created, creates);
  // The ending tick leaves the screen black, drawn by the driver's fill.
  EXPECT_EQ(run.screen(), std::vector<std::uint32_t>(before_end.size(), intro_model::black));
  EXPECT_EQ(IntroStep(run.window()), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndingCall,
                         ::testing::Values(EndingCase{0, true}, EndingCase{1, true},
                                           EndingCase{2, false}, EndingCase{3, true},
                                           EndingCase{4, true}, EndingCase{5, true},
                                           EndingCase{6, true}, EndingCase{7, false},
                                           EndingCase{10, false}, EndingCase{11, false},
                                           EndingCase{12, false}),
                         [](const auto& info) { return "kind" + std::to_string(info.param.kind); });

// Block shuffle draws with the DC's own brush and creates nothing on any step.
TEST(BlockShuffle, CreatesNoObjects) {
  IntroRun run(640, 480, 10);
  auto& faults = run.platform().faults();
  faults.fail_next(win::Service::CreatePen, 1000);
  faults.fail_next(win::Service::CreateSolidBrush, 1000);
  faults.fail_next(win::Service::CreateBrushIndirect, 1000);
  for (int tick = 0; tick < 128; ++tick) ASSERT_EQ(IntroStep(run.window()), 1);
  int pending = 0;
  while (faults.should_fail(win::Service::CreatePen)) ++pending;
  EXPECT_EQ(pending, 1000);
}

// The DC's own objects are selected back on every tick: after a step the window's next
// DC still draws with the default white brush and black pen, whatever the effect chose.
TEST(Effects, LeaveNoObjectSelected) {
  for (int kind : {0, 2, 3, 11, 12}) {
    SCOPED_TRACE(kind);
    IntroRun run(640, 480, kind);
    const auto objects = run.platform().gdi().live_objects();
    for (int tick = 0; tick < 5; ++tick) ASSERT_EQ(IntroStep(run.window()), 1);
    EXPECT_EQ(run.platform().gdi().live_objects(), objects);
    const win::HDC dc = win::GetDC(run.window());
    win::Rectangle(dc, 10, 10, 20, 20);
    win::ReleaseDC(run.window(), dc);
    EXPECT_EQ(run.platform().gdi().pixel(15, 15), 0xFFFFFFu);  // white default brush
    EXPECT_EQ(run.platform().gdi().pixel(10, 15), 0x000000u);  // black default pen
  }
}

}  // namespace
}  // namespace intro_test
