// The Wayland backend: the screen on the outputs of a Wayland compositor.
//
// Contract: host/live/backend_start.cpp calls make_wayland_backend when the Wayland
// backend is chosen (host/live/backend_choice.h). Only host/wayland includes
// the Wayland client library and xkbcommon.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/monitors/saver_group.h"
#include "host/monitors/monitor_mode.h"
#include "platform/backend.h"

namespace host {

struct WaylandOptions {
  std::string desktop_file;  // --desktop: the initial screen image (PNG)
  // Which outputs the saver covers (host/wayland/output_plan.h, planned again as outputs
  // come, go and change): primary, its own output only; each, its own output, and on
  // every other one a clear surface that takes the pointer there, below the drawing-only
  // saver that start_drawing_saver starts; span, one screen over the box around all
  // outputs, each showing its part.
  MonitorMode monitors = MonitorMode::primary;
  // Not empty: a drawing-only saver on this output (no keyboard, the pointer passes
  // through to the owner's clear surface, no hold on the seat). It waits without a
  // surface while its output is gone; the owner ends it.
  std::string drawing_only_output;
  // Starts the drawing-only saver of an output, once the owner's clear surface lies
  // there; destroying the result ends it. Nothing, with `error` set, when it cannot
  // start: the owner then covers that output black.
  std::function<std::unique_ptr<monitors::SaverGroup>(const std::string& output,
                                                      std::string& error)>
      start_drawing_saver;
};

// Connects to the compositor. On failure returns nullptr and says why in `error`.
// Ends of the run that are the backend's own, each with its status (host/exit_status.h):
// exit_cannot_cover when it cannot cover the outputs or read the keyboard at the start
// (nothing is shown yet); exit_display_lost when the compositor's connection breaks
// after that (where the compositor still holds the surfaces, the screen stays covered
// until a signal ends the saver); exit_group_ended when a drawing-only saver of another
// output ended by itself.
std::unique_ptr<win::Backend> make_wayland_backend(const WaylandOptions& options,
                                                   std::string& error);

}  // namespace host
