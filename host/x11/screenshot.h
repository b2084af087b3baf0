// The picture of the desktop that a screen-saver framework keeps for its savers: taken
// before the screen was blanked, left as a pixmap in the property
// _SCREENSAVER_SCREENSHOT (type PIXMAP) on the window the saver draws into. The pixmap
// shows the whole desktop or just the window's area.
//
// Contract: the embedded backend reads it once per start, before it draws; the owner of
// a full-screen saver leaves one on the windows it hands to the other monitors' savers,
// the same way a framework does. The caller owns the connection.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend.h"

namespace host::x11 {

// Where a picture of `picture` size goes in a window of `window` size whose top left
// corner lies at `origin` on the desktop: along each axis a picture at least as large as
// the window gives the part under the window, a smaller one is centred (black around).
struct Placement {
  win::PixelRect from;  // picture pixels
  int to_x = 0, to_y = 0;  // window pixels
};
Placement place_screenshot(int origin_x, int origin_y, win::ScreenSize window,
                           win::ScreenSize picture);

// The framework's picture for `window`, at the window's size `size`; nothing when the
// window carries none or it cannot be read.
std::optional<std::vector<std::uint32_t>> framework_screenshot(Display* display, Window window,
                                                               win::ScreenSize size);

// Copies `area` of the root window into a new pixmap and leaves it on `window` as a
// framework would; also makes it the window's background, so that the window shows the
// desktop from the moment it is mapped. Returns the pixmap, which the caller frees
// when the window goes (else it lives as long as the connection).
Pixmap leave_screenshot(Display* display, Window window, const win::PixelRect& area);

}  // namespace host::x11
