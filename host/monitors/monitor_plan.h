// Which saver covers which part of the desktop, for a live full-screen saver run over
// several monitors. Backend-independent: the X11 host fills the monitor list from the X
// server, a Wayland host from its outputs.
//
// Contract: pure arithmetic over rectangles in desktop pixels (the root window's, or the
// compositor's global space); nothing here opens a display or a process.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "host/monitors/monitor_mode.h"
#include "platform/backend.h"

namespace host::monitors {

struct Monitor {
  win::PixelRect area;  // desktop pixels, right and bottom exclusive
  bool primary = false;
};

struct MonitorPlan {
  // The area of the saver that owns input, the grabs and the password prompt: the
  // primary monitor, or (span) the box around all monitors. Nothing when no monitor is
  // known; the backend then takes its own default display.
  std::optional<win::PixelRect> owner;
  // One drawing-only saver for each of these areas (the other monitors), in list order.
  std::vector<win::PixelRect> drawing_only;
};

// The primary monitor is the one marked so, else the first. Monitors that show the same
// area (mirrored outputs) get one saver; empty areas none.
MonitorPlan plan_monitors(std::span<const Monitor> monitors, MonitorMode mode);

}  // namespace host::monitors
