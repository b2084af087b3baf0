// The Wayland backend: the screen on the outputs of a Wayland compositor.
//
// Contract: host/run.cpp calls make_wayland_backend when the run is live and the
// Wayland backend is chosen (host/options.h, live_backend). Only host/wayland includes
// the Wayland client library and xkbcommon.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"

namespace host {

// Which outputs the screen covers, and how.
enum class WaylandLayout {
  // One output (the named one, else the primary), owning the seat's input.
  one_output,
  // As one_output, and a clear surface on every other output that takes the pointer
  // there, for the drawing-only savers that cover them.
  owner_of_all,
  // One screen over the box around all outputs, each showing its part of it.
  span,
  // One output (the named one), drawing only: no keyboard, the pointer passes through
  // to the owner's clear surface, no hold on the seat.
  drawing_only,
};

struct WaylandOptions {
  std::string desktop_file;  // --desktop: the initial screen image (PNG)
  WaylandLayout layout = WaylandLayout::one_output;
  std::string output_name;   // one_output and drawing_only: empty for the primary
};

// Connects to the compositor. On failure returns nullptr and says why in `error`.
std::unique_ptr<win::Backend> make_wayland_backend(const WaylandOptions& options,
                                                   std::string& error);

}  // namespace host
