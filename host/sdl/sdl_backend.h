// The live backend: the screen on a real display through SDL2.
//
// Contract: host/live/backend_start.cpp calls make_sdl_backend for a live run that the plain X11 and
// Wayland backends do not serve. Only host/sdl includes SDL, and host/sdl lives in a
// module of its own (spiegelflug-sdl.so) that make_sdl_backend loads on first use, so
// that a run without SDL loads neither it nor the dozens of libraries behind it. The
// module's references to the rest of the program are resolved from the executable,
// which exports its symbols for it: both share one copy of every function and its state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/monitors/monitor_cover.h"
#include "platform/backend.h"

namespace host {

struct SdlOptions {
  bool window = false;                    // --window: a window instead of full screen
  std::optional<win::ScreenSize> screen;  // --screen: a virtual screen shown scaled up
  std::string desktop_file;               // --desktop: the initial screen image (PNG)
  // Full screen: the desktop area to cover (a monitor, or the box around all of them),
  // else the primary display. An area that is no display's gets a covering window.
  std::optional<win::PixelRect> area;
  // Called once, just before the window opens (host/monitors/monitor_cover.h); the X11 windows it
  // returns are kept above the others as the saver's own window is, and they and the
  // window follow the monitors.
  std::function<CoverStart()> on_window_open;
  // A window of its own at the display's own pixel scale (1:1, a whole multiple on a
  // high-DPI display) instead of the largest whole multiple that fits: the configuration.
  bool display_scale = false;
};

// Loads the module and opens the display. On failure returns nullptr and says why in
// `error`.
std::unique_ptr<win::Backend> make_sdl_backend(const SdlOptions& options, std::string& error);

// The same inside the module (sdl_backend.cpp); make_sdl_backend calls it through
// the module's entry (sdl_module_entry_name).
std::unique_ptr<win::Backend> open_sdl_backend(const SdlOptions& options, std::string& error);

// The module's one exported entry, looked up by this name.
inline constexpr const char* sdl_module_entry_name = "spiegelflug_open_sdl_backend";
using SdlModuleEntry = win::Backend* (*)(const SdlOptions& options, std::string& error);

}  // namespace host
