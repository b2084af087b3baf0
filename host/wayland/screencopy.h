// The desktop as the compositor shows it: a copy of one output through the wlr
// screencopy protocol, taken before the saver's surface covers it.
//
// Implements: capturing an output without the pointer into a shared-memory buffer of a
// 32-bit format the compositor offers (XRGB/ARGB or XBGR/ABGR), rows flipped where the
// compositor says the copy is upside down, turned into 0x00RRGGBB.
// Does not implement: dmabuf copies, other formats; nothing when the compositor offers
// none of these or the copy fails (the caller draws the built-in desktop instead).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/wayland/wayland_display.h"

namespace host::wayland {

struct Capture {
  std::vector<std::uint32_t> pixels;  // width * height, 0x00RRGGBB
  int width = 0, height = 0;
};

// Waits at most timeout_ms for the compositor; nothing when it offers no screencopy.
std::optional<Capture> capture_output(Display& display, const Output& output, int timeout_ms);

}  // namespace host::wayland
