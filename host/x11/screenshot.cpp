/*
 * Passes a picture of the desktop between processes as a pixmap whose id sits in a window
 * property. Reading looks up the id, checks under a temporary error handler that the pixmap and
 * window still exist, works out which part of the picture lies under the window, and copies that
 * part into a black buffer of the window's size. Leaving one does the reverse: it copies an area
 * of the root window into a new pixmap and stores its id on the window. The error flag is shared
 * by the whole process, so the reading must not run on two threads at once.
 */
#include "host/x11/screenshot.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "host/x11/ximage_pixels.h"

namespace host::x11 {

namespace {

constexpr const char* screenshot_atom = "_SCREENSAVER_SCREENSHOT";

struct Span {
  int from = 0, length = 0, to = 0;
};

// Works on one axis. A picture no larger than the window ignores the origin: 600 in a window of
// 800 gives {0, 600, 100}, and equal sizes give offset 0. A larger one is cut to the window's
// span: origin 1920, window 1920, picture 3840 gives {1920, 1920, 0}. With origin -100, window 800
// and picture 1920 the result is {0, 700, 100}, leaving the first 100 window pixels uncovered. A
// window wholly outside the picture gets length 0.
Span place_axis(int origin, int window, int picture) {
  if (picture <= window) return {0, picture, (window - picture) / 2};
  const int from = std::clamp(origin, 0, picture);
  const int end = std::clamp(origin + window, 0, picture);
  return {from, end - from, from - origin};
}

// Xlib's default handler ends the process on a protocol error; this one only records it, so a
// stale pixmap id becomes an empty result.
bool error_seen = false;
int note_x_error(Display*, XErrorEvent*) {
  error_seen = true;
  return 0;
}

}  // namespace

Placement place_screenshot(int origin_x, int origin_y, win::ScreenSize window,
                           win::ScreenSize picture) {
  const Span x = place_axis(origin_x, window.width, picture.width);
  const Span y = place_axis(origin_y, window.height, picture.height);
  return {{x.from, y.from, x.from + x.length, y.from + y.length}, x.to, y.to};
}

std::optional<std::vector<std::uint32_t>> framework_screenshot(Display* display, Window window,
                                                               win::ScreenSize size) {
  const Atom atom = XInternAtom(display, screenshot_atom, True);
  if (atom == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Pixmap pixmap = None;
  if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_PIXMAP, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_PIXMAP && format == 32 && count == 1) {
    // Xlib hands back format 32 items as C longs, so the id is read as an unsigned long, not as a
    // 32-bit integer.
    pixmap = static_cast<Pixmap>(reinterpret_cast<unsigned long*>(data)[0]);
  }
  if (data != nullptr) XFree(data);
  if (pixmap == None) return std::nullopt;

  // The pixmap may be gone by now, or not be a pixmap at all.
  XSync(display, False);
  // Cleared after the sync, which has already delivered the errors of earlier requests to the
  // previous handler.
  error_seen = false;
  auto previous_handler = XSetErrorHandler(note_x_error);
  Window root = None;
  int ignored_x = 0, ignored_y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  const bool have_geometry = XGetGeometry(display, pixmap, &root, &ignored_x, &ignored_y, &width,
                                          &height, &border, &depth) != 0;
  XWindowAttributes attributes{};
  const bool have_window = XGetWindowAttributes(display, window, &attributes) != 0;
  int origin_x = 0, origin_y = 0;
  Window child = None;
  if (have_window) {
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &origin_x, &origin_y, &child);
  }
  // Brings in any outstanding error while the temporary handler is still installed; only then is
  // the previous one restored.
  XSync(display, False);
  XSetErrorHandler(previous_handler);
  if (error_seen || !have_geometry || !have_window || width == 0 || height == 0) {
    return std::nullopt;
  }
  // A pixmap of another depth than the window's has colours of another visual.
  Visual* visual = static_cast<int>(depth) == attributes.depth
                       ? attributes.visual
                       : DefaultVisualOfScreen(attributes.screen);
  const Placement placement =
      place_screenshot(origin_x, origin_y, size,
                       {static_cast<int>(width), static_cast<int>(height)});
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size.width) * size.height, 0);
  const int rows = placement.from.bottom - placement.from.top;
  const int columns = placement.from.right - placement.from.left;
  // No overlap gives an all-black picture, not a missing one. The offsets may lie outside the
  // buffer in this case, so the copy must not be reached.
  if (rows <= 0 || columns <= 0) return out;
  std::optional<std::vector<std::uint32_t>> part =
      read_drawable(display, pixmap, visual, placement.from);
  if (!part) return std::nullopt;
  for (int y = 0; y < rows; ++y) {
    std::copy_n(part->data() + static_cast<std::size_t>(y) * columns, columns,
                out.data() + static_cast<std::size_t>(placement.to_y + y) * size.width +
                    placement.to_x);
  }
  return out;
}

Pixmap leave_screenshot(Display* display, Window window, const win::PixelRect& area) {
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const unsigned width = static_cast<unsigned>(area.right - area.left);
  const unsigned height = static_cast<unsigned>(area.bottom - area.top);
  const Pixmap pixmap = XCreatePixmap(display, root, width, height,
                                      static_cast<unsigned>(DefaultDepth(display, screen)));
  XGCValues values{};
  // By default a copy from the root leaves out the parts covered by its child windows; this mode
  // includes them, so the picture shows the windows on the desktop.
  values.subwindow_mode = IncludeInferiors;
  const GC gc = XCreateGC(display, pixmap, GCSubwindowMode, &values);
  XCopyArea(display, root, pixmap, gc, area.left, area.top, width, height, 0, 0);
  XFreeGC(display, gc);
  const unsigned long value = pixmap;
  XChangeProperty(display, window, XInternAtom(display, screenshot_atom, False), XA_PIXMAP, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
  // The server accepts this only if the window has the pixmap's depth, here the screen's default.
  // The pixmap is not freed here, because the property still refers to it by id.
  XSetWindowBackgroundPixmap(display, window, pixmap);
  return pixmap;
}

}  // namespace host::x11
