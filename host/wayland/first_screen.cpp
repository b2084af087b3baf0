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

namespace {

// One output's copy and where it lies on the screen.
struct Placed {
  std::unique_ptr<ShmBuffer> copy;
  win::PixelRect area;
};

// Whether the areas leave no pixel of the screen uncovered: every cell of the grid that
// their edges draw lies in one of them.
bool cover_screen(const std::vector<Placed>& copies, win::ScreenSize screen) {
  std::vector<int> xs{0, screen.width}, ys{0, screen.height};
  for (const Placed& placed : copies) {
    xs.insert(xs.end(), {std::clamp(placed.area.left, 0, screen.width),
                         std::clamp(placed.area.right, 0, screen.width)});
    ys.insert(ys.end(), {std::clamp(placed.area.top, 0, screen.height),
                         std::clamp(placed.area.bottom, 0, screen.height)});
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;
      const bool inside = std::any_of(copies.begin(), copies.end(), [&](const Placed& placed) {
        return placed.area.left <= xs[i] && xs[i + 1] <= placed.area.right &&
               placed.area.top <= ys[j] && ys[j + 1] <= placed.area.bottom;
      });
      if (!inside) return false;
    }
  }
  return true;
}

std::unique_ptr<ShmBuffer> copy_of(Display& display, const Output& output) {
  std::string error;
  std::unique_ptr<ShmBuffer> copy =
      ShmBuffer::create(display.shm(), output.width(), output.height(), error);
  if (copy && !capture_output(display, output, *copy, compositor_answer_ms)) copy.reset();
  return copy;
}

// The screen as one output shows it, straight in the buffer that the output's surface
// shows the screen in; the built-in desktop where it cannot be copied.
FirstPicture one_output(Display& display, const Output* output, win::ScreenSize screen) {
  FirstPicture picture;
  if (output != nullptr && output->width() == screen.width && output->height() == screen.height) {
    picture.buffer = copy_of(display, *output);
  }
  if (!picture.buffer) picture.pixels = builtin_desktop(screen);
  return picture;
}

}  // namespace

FirstPicture desktop_copy(Display& display, const CoverLayout& layout) {
  const win::ScreenSize screen = layout.screen;
  if (layout.mode != MonitorMode::span) {
    const Output* covered = nullptr;
    for (const Output& output : display.outputs()) {
      if (!output.usable()) continue;
      if (layout.drawing_only_output.empty() ? &output == display.primary_output()
                                             : output.name == layout.drawing_only_output) {
        covered = &output;
      }
    }
    return one_output(display, covered, screen);
  }
  // One screen over all outputs: each output's copy at its place in the box.
  std::vector<Placed> copies;
  bool complete = true;
  for (const Output& output : display.outputs()) {
    if (!output.usable()) continue;
    const win::PixelRect place = layout_area(output);
    Placed placed;
    placed.area = {place.left - layout.span_box.left, place.top - layout.span_box.top,
                   place.left - layout.span_box.left + output.width(),
                   place.top - layout.span_box.top + output.height()};
    placed.copy = copy_of(display, output);
    if (placed.copy) {
      copies.push_back(std::move(placed));
    } else {
      complete = false;
    }
  }
  FirstPicture picture;
  if (complete && cover_screen(copies, screen)) {
    picture.pixels.resize(static_cast<std::size_t>(screen.width) * screen.height);
  } else {
    picture.pixels = builtin_desktop(screen);
  }
  for (const Placed& placed : copies) {
    const win::PixelRect& area = placed.area;
    const int left = std::max(area.left, 0);
    const int right = std::min(area.right, screen.width);
    if (right <= left) continue;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, screen.height); ++y) {
      std::copy_n(placed.copy->pixels() +
                      static_cast<std::ptrdiff_t>(y - area.top) * placed.copy->stride() +
                      (left - area.left),
                  right - left,
                  picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * screen.width + left);
    }
  }
  return picture;
}

}  // namespace host::wayland
