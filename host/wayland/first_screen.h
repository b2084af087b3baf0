// What a Wayland run starts from, read before any surface of ours exists: the layout
// that the plans of the outputs go by (and the screen's size with it), and the desktop
// as the outputs show it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/wayland/output_plan.h"
#include "host/wayland/wayland_backend.h"
#include "host/wayland/wayland_display.h"
#include "platform/backend.h"

namespace host::wayland {

// How long the compositor may take to answer the first configure or a screencopy.
inline constexpr int compositor_answer_ms = 2000;

// Where an output lies in the compositor's layout, which counts logical pixels.
win::PixelRect layout_area(const Output& output);

// The screen's size and the layout the plans go by; nothing, with `error` set, when the
// compositor has no output.
std::optional<CoverLayout> first_layout(const Display& display, const WaylandOptions& options,
                                        std::string& error);

// The desktop as each covered output shows it (screencopy); the built-in desktop where
// a copy cannot be had.
std::vector<std::uint32_t> desktop_copy(Display& display, const CoverLayout& layout);

}  // namespace host::wayland
