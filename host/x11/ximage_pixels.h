// Pixels of an X drawable (a window, the root window, a pixmap) as 0x00RRGGBB.
//
// Contract: the caller owns the connection and calls from its one thread; X errors
// during the read (a drawable that went, an area outside it) are caught here and give
// nothing, they never end the process.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend.h"

namespace host::x11 {

// The pixels of `area` of `drawable`, whose visual is `visual` (TrueColor or
// DirectColor, any depth), row after row; nothing when X refuses the read or the visual
// has no fixed colours (PseudoColor).
std::optional<std::vector<std::uint32_t>> read_drawable(Display* display, Drawable drawable,
                                                        Visual* visual,
                                                        const win::PixelRect& area);

}  // namespace host::x11
