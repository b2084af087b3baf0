/*
 * Asks RandR for the monitors first and turns to Xinerama only when that yields none. Both answers
 * become rectangles of edges with a primary mark, and an empty list leaves the choice of area to
 * the caller.
 */
#include "host/x11/monitor_list.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace host::x11 {

std::vector<monitors::Monitor> list_monitors(Display* display) {
  std::vector<monitors::Monitor> out;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  // XRRGetMonitors needs RandR 1.5 on the server: 1.4 goes on to Xinerama, 1.5 and 2.0 pass.
  if (XRRQueryExtension(display, &event_base, &error_base) &&
      XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5))) {
    int count = 0;
    XRRMonitorInfo* monitors =
        XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    for (int i = 0; i < count; ++i) {
      const XRRMonitorInfo& m = monitors[i];
      // Position plus size gives exclusive edges: x 1920 and width 1280 end at 3200.
      out.push_back({{m.x, m.y, m.x + m.width, m.y + m.height}, m.primary != 0});
    }
    if (monitors != nullptr) XRRFreeMonitors(monitors);
    if (!out.empty()) return out;
  }
  if (XineramaQueryExtension(display, &event_base, &error_base) && XineramaIsActive(display)) {
    int count = 0;
    XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
    // Xinerama knows no primary; its first screen is the one the desktop treats so.
    for (int i = 0; i < count; ++i) {
      const XineramaScreenInfo& s = screens[i];
      out.push_back({{s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height}, i == 0});
    }
    if (screens != nullptr) XFree(screens);
  }
  return out;
}

}  // namespace host::x11
