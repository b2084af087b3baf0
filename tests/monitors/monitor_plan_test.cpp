// Which saver covers which monitor: the primary monitor (or the first) gets the saver
// that owns input, every other monitor a drawing-only one; span covers the box around
// them all; mirrored monitors get one saver.
#include "host/monitors/monitor_plan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using host::MonitorMode;
using host::monitors::Monitor;
using host::monitors::plan_monitors;

const win::PixelRect left{0, 0, 1280, 1024};
const win::PixelRect right{1280, 0, 2304, 768};

TEST(MonitorPlan, EachMonitorGetsASaverAndThePrimaryOneOwnsInput) {
  const std::vector<Monitor> monitors{{left, false}, {right, true}};
  const auto plan = plan_monitors(monitors, MonitorMode::each);
  ASSERT_TRUE(plan.owner);
  EXPECT_TRUE(*plan.owner == right);
  ASSERT_EQ(plan.drawing_only.size(), 1u);
  EXPECT_TRUE(plan.drawing_only[0] == left);
}

TEST(MonitorPlan, WithoutAPrimaryTheFirstOwnsInput) {
  const std::vector<Monitor> monitors{{left, false}, {right, false}};
  const auto plan = plan_monitors(monitors, MonitorMode::each);
  EXPECT_TRUE(*plan.owner == left);
  ASSERT_EQ(plan.drawing_only.size(), 1u);
  EXPECT_TRUE(plan.drawing_only[0] == right);
}

TEST(MonitorPlan, PrimaryLeavesTheOthersAndSpanCoversTheBoxAroundAll) {
  const std::vector<Monitor> monitors{{left, true}, {right, false}};
  const auto primary = plan_monitors(monitors, MonitorMode::primary);
  EXPECT_TRUE(*primary.owner == left);
  EXPECT_TRUE(primary.drawing_only.empty());
  const auto span = plan_monitors(monitors, MonitorMode::span);
  EXPECT_TRUE((*span.owner == win::PixelRect{0, 0, 2304, 1024}));
  EXPECT_TRUE(span.drawing_only.empty());
}

TEST(MonitorPlan, MirroredAndEmptyMonitorsGetNoSaverOfTheirOwn) {
  const std::vector<Monitor> monitors{
      {left, false}, {left, true}, {{5, 5, 5, 100}, false}, {right, false}};
  const auto plan = plan_monitors(monitors, MonitorMode::each);
  // The mirror of the first monitor is primary: that area owns input.
  EXPECT_TRUE(*plan.owner == left);
  ASSERT_EQ(plan.drawing_only.size(), 1u);
  EXPECT_TRUE(plan.drawing_only[0] == right);
  EXPECT_FALSE(plan_monitors({}, MonitorMode::each).owner);
}

}  // namespace
