// A picture of what the X server's root window shows, taken before any window of ours
// appears, so that the saver starts over the real desktop.
//
// Implements: XGetImage of an area of the root window on $DISPLAY, converted to
// 0x00RRGGBB for TrueColor and DirectColor visuals of any depth.
// Does not implement: grabs under Wayland or other systems (the caller falls back to a
// picture); a root window that a compositor does not fill reads as black there too.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend.h"

namespace host::sdl {

// The pixels of `area` (root window coordinates), row after row, or nothing when there
// is no X display or it refuses the request.
std::optional<std::vector<std::uint32_t>> grab_root_window(const win::PixelRect& area);

}  // namespace host::sdl
