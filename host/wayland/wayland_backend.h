// The Wayland backend: the screen on the outputs of a Wayland compositor.
//
// Contract: host/run.cpp calls make_wayland_backend when the run is live and the
// Wayland backend is chosen (host/options.h, live_backend). Only host/wayland includes
// the Wayland client library and xkbcommon.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/options.h"
#include "platform/backend.h"

namespace host {

struct WaylandOptions {
  std::string desktop_file;  // --desktop: the initial screen image (PNG)
  // Which outputs the saver covers (host/monitors plans it as on X11): primary, its own
  // output only; each, its own output, and on every other one a clear surface that takes
  // the pointer there, below the drawing-only saver that on_open starts; span, one
  // screen over the box around all outputs, each showing its part.
  MonitorMode monitors = MonitorMode::primary;
  // Not empty: a drawing-only saver on this output (no keyboard, the pointer passes
  // through to the owner's clear surface, no hold on the seat).
  std::string drawing_only_output;
  // Told, once the surfaces show, the names of the outputs that want a drawing-only
  // saver (monitors each).
  std::function<void(const std::vector<std::string>& outputs)> on_open;
};

// Connects to the compositor. On failure returns nullptr and says why in `error`.
std::unique_ptr<win::Backend> make_wayland_backend(const WaylandOptions& options,
                                                   std::string& error);

}  // namespace host
