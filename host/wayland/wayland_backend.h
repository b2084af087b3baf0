// The Wayland backend: the screen on an output of a Wayland compositor.
//
// Contract: host/run.cpp calls make_wayland_backend when the run is live and the
// Wayland backend is chosen (host/backend_choice.h). Only host/wayland includes the
// Wayland client library and xkbcommon.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace host {

struct WaylandOptions {
  std::string desktop_file;  // --desktop: the initial screen image (PNG)
};

// Connects to the compositor. On failure returns nullptr and says why in `error`.
std::unique_ptr<win::Backend> make_wayland_backend(const WaylandOptions& options,
                                                   std::string& error);

}  // namespace host
