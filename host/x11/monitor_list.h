// The monitors of an X display as its desktop sees them: RandR's monitor list (RandR
// 1.5), or Xinerama's screens where RandR gives none.
//
// Contract: the caller owns the connection. Nothing when the server has neither.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "host/monitors/monitor_plan.h"

namespace host::x11 {

std::vector<monitors::Monitor> list_monitors(Display* display);

}  // namespace host::x11
