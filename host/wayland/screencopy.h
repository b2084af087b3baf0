// The desktop as the compositor shows it: a copy of one output through the wlr
// screencopy protocol, taken before the saver's surface covers it.
//
// Implements: capturing an output without the pointer straight into a shared-memory
// buffer of the caller's (the compositor writes it in a 32-bit format it offers,
// XRGB/ARGB or XBGR/ABGR, over the same memory), then, in place, rows flipped where the
// compositor says the copy is upside down, and every pixel turned into 0x00RRGGBB.
// Does not implement: dmabuf copies, other formats; false when the compositor offers
// none of these, copies another size than the buffer's, or the copy fails (the caller
// draws the built-in desktop instead).
#pragma once

#include "host/wayland/shm_buffer.h"
#include "host/wayland/wayland_display.h"

namespace host::wayland {

// Copies the output into `target`, whose size must be the output's; waits at most
// timeout_ms for each answer of the compositor. False when it offers no screencopy or
// the copy cannot be had; `target` then holds anything.
bool capture_output(Display& display, const Output& output, ShmBuffer& target, int timeout_ms);

}  // namespace host::wayland
