// Pixels of an X drawable (a window, the root window, a pixmap) as 0x00RRGGBB.
//
// Contract: the caller owns the connection and uses it from one thread; X errors during
// the read (a drawable that went, an area outside it) are caught here and give nothing,
// they never end the process. A read may run on a thread of its own beside other Xlib
// users if a ReadErrors made by the thread that changes Xlib's error handler lives
// meanwhile.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend.h"

namespace host::x11 {

// While one lives, the process's Xlib error handler catches read_drawable's errors on
// any thread, and hands the errors of other connections on to the handler it replaced.
// Each read makes one too; a read on a thread of its own needs one made before it by the
// thread that may change the handler meanwhile (two threads changing it would undo each
// other's), destroyed after it.
class ReadErrors {
 public:
  ReadErrors();
  ~ReadErrors();
  ReadErrors(const ReadErrors&) = delete;
  ReadErrors& operator=(const ReadErrors&) = delete;
};

// The pixels of `area` of `drawable`, whose visual is `visual` (TrueColor or
// DirectColor, any depth), row after row; nothing when X refuses the read or the visual
// has no fixed colours (PseudoColor).
std::optional<std::vector<std::uint32_t>> read_drawable(Display* display, Drawable drawable,
                                                        Visual* visual,
                                                        const win::PixelRect& area);

}  // namespace host::x11
