// What a Wayland run starts from, read before any surface of ours exists: the layout
// that the plans of the outputs go by (and the screen's size with it), and the desktop
// as the outputs show it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/wayland/output_plan.h"
#include "host/wayland/shm_buffer.h"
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

// The screen's first picture, 0x00RRGGBB: in `buffer` where the whole screen is one
// output that could be copied straight into the buffer that its surface will show,
// else in `pixels` (the screen's width * height).
struct FirstPicture {
  std::unique_ptr<ShmBuffer> buffer;
  std::vector<std::uint32_t> pixels;
};

// The desktop as each covered output shows it (screencopy); the built-in desktop below
// only where a copy cannot be had or the outputs leave part of the screen uncovered.
FirstPicture desktop_copy(Display& display, const CoverLayout& layout);

}  // namespace host::wayland
