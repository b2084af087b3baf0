// The live backend: the screen on a real display through SDL2.
//
// Contract: host/main.cpp calls make_sdl_backend when the run is not headless. Only
// host/sdl includes SDL.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"

namespace host {

struct SdlOptions {
  bool window = false;                    // --window: a window instead of full screen
  std::optional<win::ScreenSize> screen;  // --screen: a virtual screen shown scaled up
  std::string desktop_file;               // --desktop: the initial screen image (PNG)
  // Full screen: the desktop area to cover (a monitor, or the box around all of them),
  // else the primary display. An area that is no display's gets a covering window.
  std::optional<win::PixelRect> area;
  // Called once, just before the window opens (host/monitor_cover.h); the X11 windows it
  // returns are kept above the others as the saver's own window is.
  std::function<std::vector<unsigned long>()> on_window_open;
};

// Opens the display. On failure returns nullptr and says why in `error`.
std::unique_ptr<win::Backend> make_sdl_backend(const SdlOptions& options, std::string& error);

}  // namespace host
