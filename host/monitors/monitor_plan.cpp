/*
 * Turns a monitor list into one area whose saver owns input and a list of further areas. A first
 * pass drops empty and repeated rectangles and settles the primary; the mode then decides how the
 * remaining areas are shared out.
 */
#include "host/monitors/monitor_plan.h"

#include <algorithm>

namespace host::monitors {

namespace {

bool empty(const win::PixelRect& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}

}  // namespace

MonitorPlan plan_monitors(std::span<const Monitor> monitors, MonitorMode mode) {
  std::vector<win::PixelRect> areas;
  std::optional<std::size_t> primary;
  for (const Monitor& monitor : monitors) {
    if (empty(monitor.area)) continue;
    const auto known = std::find_if(areas.begin(), areas.end(), [&](const win::PixelRect& area) {
      return area == monitor.area;
    });
    // A mirrored monitor gets the index of the area it repeats: for A, A marked primary, B the
    // areas are A, B and the owner is index 0.
    const std::size_t index = static_cast<std::size_t>(known - areas.begin());
    if (known == areas.end()) areas.push_back(monitor.area);
    if (monitor.primary && !primary) primary = index;
  }
  MonitorPlan plan;
  if (areas.empty()) return plan;
  const std::size_t owner = primary.value_or(0);
  switch (mode) {
    case MonitorMode::primary:
      plan.owner = areas[owner];
      break;
    case MonitorMode::each:
      plan.owner = areas[owner];
      for (std::size_t i = 0; i < areas.size(); ++i) {
        if (i != owner) plan.drawing_only.push_back(areas[i]);
      }
      break;
    case MonitorMode::span: {
      win::PixelRect box = areas.front();
      for (const win::PixelRect& area : areas) {
        // Two 1920x1080 monitors side by side give {0, 0, 3840, 1080}.
        box = {std::min(box.left, area.left), std::min(box.top, area.top),
               std::max(box.right, area.right), std::max(box.bottom, area.bottom)};
      }
      plan.owner = box;
      break;
    }
  }
  return plan;
}

}  // namespace host::monitors
