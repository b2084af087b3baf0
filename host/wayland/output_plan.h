// Which surfaces the saver lays on which outputs, planned again whenever an output comes,
// goes or changes: pure arithmetic over the outputs' places, nothing of Wayland.
//
// Contract: the Wayland backend describes its usable outputs and takes the plan; the
// screen (the platform's framebuffer) keeps the size it had at the start, whatever the
// outputs do later, so an output may be larger or smaller than the part it shows.
// - The saver that owns input keeps its output while that output is there; when it
//   goes, the owner moves to the primary output. Its surface shows the screen centred
//   on the output (black beyond the screen's edges; cut where the output is smaller),
//   so the prompt, centred on the screen, stays in sight.
// - each: every other output gets a clear surface of the owner with a drawing-only
//   saver above it; an output that cannot have one (no name, a mirror of an output
//   already planned, a saver that could not start) gets a black surface of the owner.
//   primary: the other outputs stay as they are.
// - span: every output shows its part of the screen, which lies over the layout's box
//   of the start; the primary output's surface takes the keyboard.
// - A drawing-only saver covers its named output, centred, while that output is there,
//   and nothing when it is not (it waits for the owner to end it).
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "host/monitors/monitor_mode.h"
#include "platform/backend.h"

namespace host::wayland {

enum class KeyboardFocus { owned, none };
enum class PointerInput { taken, passed_through };
// drawn: the screen's picture; clear: nothing but what lies below; black: opaque black.
enum class Paint { drawn, clear, black };

struct OutputPlace {
  std::string name;         // empty when the compositor names none
  win::PixelRect layout{};  // the compositor's layout, logical pixels
  int width = 0, height = 0;  // its picture, buffer pixels
};

struct CoverLayout {
  MonitorMode mode = MonitorMode::primary;
  std::string drawing_only_output;  // not empty: a drawing-only saver on this output
  win::ScreenSize screen{};
  win::PixelRect span_box{};  // span: the layout's box that the screen shows
};

struct PlannedPart {
  std::size_t output = 0;  // index into the outputs planned over
  Paint paint = Paint::drawn;
  // The screen pixels the output shows (drawn; its buffer's size): may reach past the
  // screen.
  win::PixelRect area{};
  KeyboardFocus keyboard = KeyboardFocus::none;
  PointerInput pointer = PointerInput::taken;
  bool drawing_saver = false;  // clear: a drawing-only saver belongs above it
};

// The parts, the owner's first (when there is one). `primary` is the output that plays
// the primary monitor, `owner` the output the owner shows on now (nothing at the start
// or when it went); `no_saver` names outputs whose drawing-only saver could not start.
std::vector<PlannedPart> plan_parts(std::span<const OutputPlace> outputs,
                                    std::optional<std::size_t> primary,
                                    std::optional<std::size_t> owner, const CoverLayout& layout,
                                    const std::set<std::string>& no_saver);

}  // namespace host::wayland
