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
#include <memory>
#include <optional>
#include <vector>

#include "host/x11/shared_memory.h"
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

// The same pixels in memory shared with the server (rows of the area's width, no
// padding), where the server is local and offers MIT-SHM; nothing otherwise, and
// read_drawable serves. The memory can become the framebuffer's, and the image a window
// is shown from (shared_image.h), so the picture is never copied again on its way to
// the screen.
std::shared_ptr<SharedMemory> read_drawable_shared(Display* display, Drawable drawable,
                                                   Visual* visual, const win::PixelRect& area);

}  // namespace host::x11
