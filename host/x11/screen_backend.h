// The full-screen backend on an X display through Xlib alone: the saver's own window
// over a monitor (or the box around several), for the saver and for the configuration.
//
// Implements: the screen at the area's size; the initial screen (the --desktop file when
// given, else a grab of the area of the root window, taken before any window of ours
// exists, in memory shared with a local server where the framebuffer then stays and the
// window is shown from; else the built-in desktop); the window (screen_window.h), kept
// on top and holding the grabs (window_keeper.h) on the one connection that reads its
// input; keyboard (x11_keyboard.h) and pointer input; the window manager's close
// request; the pointer's visibility and warping; presenting damage
// (window_presenter.h) and redrawing what was exposed; the live kit's clock and its
// wait on the connection and the next timer together, no polling, a stop signal ending
// a wait at once; the SPIEGELFLUG_STATS=1 figures on stderr at the end; following the
// monitors (window_keeper.h); a broken connection as exit_display_lost
// (connection_lost.h).
// Does not implement: a scaled screen and a window of its own size (--screen, --window:
// the SDL backend serves), other display systems.
// The window opens at the first present or wait, not earlier: a saver that ends at once
// (another copy runs) shows nothing. It starts without SDL, whose start costs more than
// everything else before the first frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/monitors/monitor_cover.h"
#include "platform/backend.h"

namespace host::x11 {

struct ScreenRequest {
  std::string desktop_file;  // --desktop: the initial screen image (PNG)
  // The desktop area to cover (a monitor, or the box around all of them); else the
  // primary monitor.
  std::optional<win::PixelRect> area;
  // Called once, just before the window opens (host/monitors/monitor_cover.h); the X11 windows it
  // returns are kept above the others as the saver's own window is, and they and the
  // window follow the monitors.
  std::function<CoverStart()> on_window_open;
};

// Nothing, with `error` set, when the X display cannot be opened or the --desktop file
// cannot be read; nothing with `error` empty in a build without Xlib (SDL serves).
std::unique_ptr<win::Backend> make_screen_backend(const ScreenRequest& request,
                                                  std::string& error);

}  // namespace host::x11
