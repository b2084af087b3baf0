// Which surfaces cover which output as outputs come, go and change while the screen
// keeps its first size: the owner stays on its output while it is there and moves to
// the primary one when it goes, centred; outputs without a drawing-only saver of their
// own are covered black, never left open.
#include "host/wayland/output_plan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using host::MonitorMode;
using host::wayland::CoverLayout;
using host::wayland::KeyboardFocus;
using host::wayland::OutputPlace;
using host::wayland::Paint;
using host::wayland::PlannedPart;
using host::wayland::PointerInput;
using host::wayland::plan_parts;

OutputPlace place(std::string name, int x, int y, int width, int height) {
  return {std::move(name), {x, y, x + width, y + height}, width, height};
}

CoverLayout each_over(int width, int height) {
  CoverLayout layout;
  layout.mode = MonitorMode::each;
  layout.screen = {width, height};
  return layout;
}

// "output:paint" for each part, the owner's first.
std::vector<std::string> shape(const std::vector<PlannedPart>& parts,
                               const std::vector<OutputPlace>& outputs) {
  std::vector<std::string> out;
  for (const PlannedPart& part : parts) {
    const char* paint = part.paint == Paint::drawn ? "drawn" : part.paint == Paint::clear ? "clear" : "black";
    out.push_back(outputs[part.output].name + ":" + paint);
  }
  return out;
}

TEST(OutputPlan, TheOwnerKeepsItsOutputAndMovesCentredOnlyWhenItGoes) {
  const CoverLayout layout = each_over(800, 600);
  // A new output at the layout's origin becomes the primary one; the owner stays.
  const std::vector<OutputPlace> grown{place("NEW", 0, 0, 1024, 768), place("A", 1024, 0, 800, 600),
                                       place("B", 1824, 0, 640, 480)};
  auto parts = plan_parts(grown, 0, 1, layout, {});
  EXPECT_EQ(shape(parts, grown), (std::vector<std::string>{"A:drawn", "NEW:clear", "B:clear"}));
  EXPECT_EQ(parts[0].keyboard, KeyboardFocus::owned);
  EXPECT_TRUE(parts[0].area == (win::PixelRect{0, 0, 800, 600}));
  EXPECT_TRUE(parts[1].drawing_saver && parts[2].drawing_saver);

  // A goes: the owner takes the primary output, smaller than the screen, with the
  // screen's middle in the output's middle; that output's drawing saver is planned no
  // more.
  const std::vector<OutputPlace> shrunk{place("B", 0, 0, 640, 480), place("C", 640, 0, 1024, 768)};
  parts = plan_parts(shrunk, 0, std::nullopt, layout, {});
  EXPECT_EQ(shape(parts, shrunk), (std::vector<std::string>{"B:drawn", "C:clear"}));
  EXPECT_TRUE(parts[0].area == (win::PixelRect{80, 60, 720, 540}));
  EXPECT_EQ(parts[0].keyboard, KeyboardFocus::owned);
  EXPECT_EQ(parts[1].keyboard, KeyboardFocus::none);

  // The owner's output enlarged: the screen in its middle, black around it.
  const std::vector<OutputPlace> enlarged{place("A", 0, 0, 1024, 768)};
  parts = plan_parts(enlarged, 0, 0, layout, {});
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_TRUE(parts[0].area == (win::PixelRect{-112, -84, 912, 684}));
}

TEST(OutputPlan, OutputsThatCannotHaveASaverOfTheirOwnAreCoveredBlack) {
  const std::vector<OutputPlace> outputs{
      place("A", 0, 0, 800, 600),
      place("", 800, 0, 640, 480),       // no name: a saver cannot find it
      place("MIRROR", 0, 0, 800, 600),   // shows the owner's place
      place("B", 1440, 0, 640, 480),
      place("B-TWIN", 1440, 0, 640, 480),  // mirrors B
      place("FAILED", 2080, 0, 640, 480),  // its saver did not start
  };
  const auto parts = plan_parts(outputs, 0, 0, each_over(800, 600), {"FAILED"});
  EXPECT_EQ(shape(parts, outputs),
            (std::vector<std::string>{"A:drawn", ":black", "MIRROR:black", "B:clear", "B-TWIN:black",
                                      "FAILED:black"}));
  for (const PlannedPart& part : parts) {
    EXPECT_EQ(part.drawing_saver, part.paint == Paint::clear);
    EXPECT_EQ(part.pointer, PointerInput::taken);
  }
}

TEST(OutputPlan, PrimarySpanAndDrawingOnly) {
  const std::vector<OutputPlace> outputs{place("A", 0, 0, 800, 600), place("B", 800, 0, 640, 480),
                                         place("LATE", 0, 600, 1024, 768)};
  CoverLayout primary = each_over(800, 600);
  primary.mode = MonitorMode::primary;
  EXPECT_EQ(shape(plan_parts(outputs, 0, std::nullopt, primary, {}), outputs),
            (std::vector<std::string>{"A:drawn"}));

  // The screen spans the box of the start (A and B); LATE, below it, shows the part
  // of the screen that lies there: nothing of it, so black.
  CoverLayout span;
  span.mode = MonitorMode::span;
  span.screen = {1440, 600};
  span.span_box = {0, 0, 1440, 600};
  auto parts = plan_parts(outputs, 1, std::nullopt, span, {});
  EXPECT_EQ(shape(parts, outputs), (std::vector<std::string>{"A:drawn", "B:drawn", "LATE:drawn"}));
  EXPECT_TRUE(parts[1].area == (win::PixelRect{800, 0, 1440, 480}));
  EXPECT_TRUE(parts[2].area == (win::PixelRect{0, 600, 1024, 1368}));
  EXPECT_EQ(parts[0].keyboard, KeyboardFocus::none);
  EXPECT_EQ(parts[1].keyboard, KeyboardFocus::owned);

  CoverLayout drawing = each_over(640, 480);
  drawing.drawing_only_output = "B";
  parts = plan_parts(outputs, 0, std::nullopt, drawing, {});
  ASSERT_EQ(shape(parts, outputs), (std::vector<std::string>{"B:drawn"}));
  EXPECT_EQ(parts[0].keyboard, KeyboardFocus::none);
  EXPECT_EQ(parts[0].pointer, PointerInput::passed_through);
  drawing.drawing_only_output = "GONE";
  EXPECT_TRUE(plan_parts(outputs, 0, std::nullopt, drawing, {}).empty());
  EXPECT_TRUE(plan_parts({}, std::nullopt, std::nullopt, each_over(800, 600), {}).empty());
}

}  // namespace
