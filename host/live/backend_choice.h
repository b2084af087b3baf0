// Which backend a run goes through: the one decision, from the command line and the
// environment, tried in the order of a table (the first entry that applies wins).
//
// Contract: the host chooses once, before anything is opened, and both the check of the
// options and the run follow the same choice; nothing else reads the environment for it.
#pragma once

#include <string>

#include "host/options.h"

namespace host::live {

enum class LiveBackend {
  headless,    // --headless: the virtual clock and scripted input
  embedded,    // --root, --window-id, --preview: drawing into an X window (host/x11)
  wayland,     // the compositor's outputs (host/wayland)
  x11_screen,  // full screen at the display's own size through Xlib alone (host/x11)
  sdl,         // a window of its own, a scaled screen, a video driver the user names
};

// What of the environment the choice depends on; an unset variable is empty.
struct DisplayEnvironment {
  std::string wayland_display;      // WAYLAND_DISPLAY
  std::string display;              // DISPLAY
  std::string xscreensaver_window;  // XSCREENSAVER_WINDOW: the window --root draws into
  std::string sdl_videodriver;      // SDL_VIDEODRIVER

  static DisplayEnvironment of_process();
};

LiveBackend choose_backend(const Options& options, const DisplayEnvironment& environment);

}  // namespace host::live
