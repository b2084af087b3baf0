#include "host/wayland/output_plan.h"

namespace host::wayland {

namespace {

// The screen centred on an output of its own size or another.
win::PixelRect centred(const OutputPlace& output, win::ScreenSize screen) {
  const int left = (screen.width - output.width) / 2;
  const int top = (screen.height - output.height) / 2;
  return {left, top, left + output.width, top + output.height};
}

}  // namespace

std::vector<PlannedPart> plan_parts(std::span<const OutputPlace> outputs,
                                    std::optional<std::size_t> primary,
                                    std::optional<std::size_t> owner, const CoverLayout& layout,
                                    const std::set<std::string>& no_saver) {
  std::vector<PlannedPart> parts;
  if (!layout.drawing_only_output.empty()) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      if (outputs[i].name != layout.drawing_only_output) continue;
      parts.push_back({i, Paint::drawn, centred(outputs[i], layout.screen), KeyboardFocus::none,
                       PointerInput::passed_through, false});
      break;
    }
    return parts;
  }
  if (layout.mode == MonitorMode::span) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      const OutputPlace& output = outputs[i];
      const int left = output.layout.left - layout.span_box.left;
      const int top = output.layout.top - layout.span_box.top;
      PlannedPart& part = parts.emplace_back();
      part.output = i;
      part.area = {left, top, left + output.width, top + output.height};
      if (primary == i) part.keyboard = KeyboardFocus::owned;
    }
    return parts;
  }
  if (!owner || *owner >= outputs.size()) owner = primary;
  if (!owner) return parts;
  const OutputPlace& own = outputs[*owner];
  parts.push_back({*owner, Paint::drawn, centred(own, layout.screen), KeyboardFocus::owned,
                   PointerInput::taken, false});
  if (layout.mode != MonitorMode::each) return parts;
  std::vector<win::PixelRect> with_saver;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (i == *owner) continue;
    const OutputPlace& output = outputs[i];
    // A mirror of a covered output shows the same place: a saver of its own would draw
    // a second picture over the same desktop, so it stays black, as does an output that
    // a saver cannot find (no name) or that has none.
    bool own_saver = !output.name.empty() && output.layout != own.layout &&
                     !no_saver.contains(output.name);
    for (const win::PixelRect& area : with_saver) own_saver = own_saver && area != output.layout;
    PlannedPart& part = parts.emplace_back();
    part.output = i;
    part.paint = own_saver ? Paint::clear : Paint::black;
    part.drawing_saver = own_saver;
    if (own_saver) with_saver.push_back(output.layout);
  }
  return parts;
}

}  // namespace host::wayland
