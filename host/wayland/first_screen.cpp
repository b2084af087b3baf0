#include "host/wayland/first_screen.h"

#include <algorithm>

#include "host/monitors/monitor_plan.h"
#include "host/pictures/desktop_picture.h"
#include "host/wayland/screencopy.h"

namespace host::wayland {

namespace {

// The screen of a drawing-only saver whose output is gone before it could see it.
constexpr int absent_output_width = 640, absent_output_height = 480;

}  // namespace

win::PixelRect layout_area(const Output& output) {
  return {output.x, output.y, output.x + output.width() / output.scale,
          output.y + output.height() / output.scale};
}

std::optional<CoverLayout> first_layout(const Display& display, const WaylandOptions& options,
                                        std::string& error) {
  CoverLayout layout;
  layout.mode = options.monitors;
  layout.drawing_only_output = options.drawing_only_output;
  if (!options.drawing_only_output.empty()) {
    for (const Output& output : display.outputs()) {
      if (output.name != options.drawing_only_output || !output.usable()) continue;
      layout.screen = {output.width(), output.height()};
      return layout;
    }
    // The output went between the owner's start of this saver and now: it waits, as for
    // an output that goes later, until the owner ends it (an end of its own would end
    // the owner's run too).
    layout.screen = {absent_output_width, absent_output_height};
    return layout;
  }
  std::vector<monitors::Monitor> known;
  for (const Output& output : display.outputs()) {
    if (output.usable()) known.push_back({layout_area(output), &output == display.primary_output()});
  }
  const monitors::MonitorPlan plan = monitors::plan_monitors(known, options.monitors);
  const Output* primary = display.primary_output();
  if (!plan.owner || primary == nullptr) {
    error = "the Wayland compositor has no output to show the screen on";
    return std::nullopt;
  }
  if (options.monitors == MonitorMode::span) {
    // Outputs of scale 1 show one screen pixel each.
    layout.span_box = *plan.owner;
    layout.screen = {plan.owner->right - plan.owner->left, plan.owner->bottom - plan.owner->top};
  } else {
    layout.screen = {primary->width(), primary->height()};
  }
  return layout;
}

std::vector<std::uint32_t> desktop_copy(Display& display, const CoverLayout& layout) {
  const win::ScreenSize screen = layout.screen;
  std::vector<std::uint32_t> picture = builtin_desktop(screen);
  for (const Output& output : display.outputs()) {
    if (!output.usable()) continue;
    win::PixelRect area{0, 0, output.width(), output.height()};
    if (layout.mode == MonitorMode::span) {
      const win::PixelRect place = layout_area(output);
      area = {place.left - layout.span_box.left, place.top - layout.span_box.top,
              place.left - layout.span_box.left + output.width(),
              place.top - layout.span_box.top + output.height()};
    } else if (layout.drawing_only_output.empty() ? &output != display.primary_output()
                                                   : output.name != layout.drawing_only_output) {
      continue;
    }
    std::optional<Capture> capture = capture_output(display, output, compositor_answer_ms);
    if (!capture || capture->width != output.width() || capture->height != output.height()) {
      continue;
    }
    const int width = std::min(area.right, screen.width) - area.left;
    for (int y = area.top; y < std::min(area.bottom, screen.height); ++y) {
      std::copy_n(capture->pixels.begin() + static_cast<std::ptrdiff_t>(y - area.top) * capture->width,
                  width, picture.begin() + static_cast<std::ptrdiff_t>(y) * screen.width + area.left);
    }
  }
  return picture;
}

}  // namespace host::wayland
