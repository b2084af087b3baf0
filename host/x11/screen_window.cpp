/*
 * Opens a borderless window over a rectangle of the desktop, waits for it to appear, then answers
 * its owner's calls about the pointer and the close request. The order in open matters: the close
 * protocol and the full-screen hints are set before the window is mapped, because a manager reads
 * them when it first shows the window. With managed set, the manager has the last word on
 * placement; otherwise override-redirect bypasses it and the creation rectangle stands. The object
 * owns the window and one blank cursor, while the display remains the caller's.
 */
#include "host/x11/screen_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <array>
#include <chrono>

#include "host/live/stop_signal.h"
#include "host/x11/connection_wait.h"
#include "host/x11/window_identity.h"

namespace host::x11 {

namespace {

constexpr const char* window_title = "Spiegelflug";
constexpr std::chrono::milliseconds map_wait{1000};

// The Motif hints by which managers know a window that wants no frame.
struct MotifHints {
  // Xlib takes the items of a format 32 property as C longs, even where a long has 64 bits, so
  // these fields must not become 32-bit integers. The property is written as five items, one for
  // each field in this order.
  unsigned long flags = 2;  // decorations given
  unsigned long functions = 0;
  unsigned long decorations = 0;
  long input_mode = 0;
  unsigned long status = 0;
};

void ask_full_screen_above(Display* display, Window window, const win::PixelRect& area) {
  const std::array states{XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
                          XInternAtom(display, "_NET_WM_STATE_ABOVE", False)};
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(states.data()),
                  static_cast<int>(states.size()));
  MotifHints motif;
  const Atom motif_atom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, motif_atom, motif_atom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&motif), 5);
  // Where the window goes, so that a manager shows it full screen on this monitor.
  if (XSizeHints* hints = XAllocSizeHints()) {
    hints->flags = USPosition | USSize;
    hints->x = area.left;
    hints->y = area.top;
    hints->width = area.right - area.left;
    hints->height = area.bottom - area.top;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
  }
}

}  // namespace

bool window_manager_runs(Display* display) {
  // With only-if-exists set, None means that no client has ever interned the name on this server,
  // so no manager can have announced itself and the property read is skipped.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool runs = false;
  if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success) {
    runs = type == XA_WINDOW && count == 1;
  }
  if (data != nullptr) XFree(data);
  return runs;
}

std::unique_ptr<ScreenWindow> ScreenWindow::open(Display* display, const win::PixelRect& area,
                                                 bool managed, std::string& error) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  // Without a background the server paints nothing when the window is mapped or exposed, so what
  // was on the screen stays until something is drawn.
  attributes.background_pixmap = None;
  attributes.border_pixel = BlackPixel(display, screen);
  attributes.override_redirect = managed ? False : True;
  attributes.event_mask = input_events;
  const Window window = XCreateWindow(
      display, RootWindow(display, screen), area.left, area.top,
      static_cast<unsigned>(area.right - area.left), static_cast<unsigned>(area.bottom - area.top),
      0, CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixmap | CWBorderPixel | CWOverrideRedirect | CWEventMask, &attributes);
  if (window == None) {
    error = "cannot open a window on the X display";
    return nullptr;
  }
  name_window(display, window, window_title);
  Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &delete_window, 1);
  if (managed) ask_full_screen_above(display, window, area);
  std::unique_ptr<ScreenWindow> made(new ScreenWindow(display, window, delete_window));
  XMapRaised(display, window);
  made->wait_mapped();
  return made;
}

ScreenWindow::ScreenWindow(Display* display, Window window, Atom delete_window)
    : display_(display),
      window_(window),
      wm_protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
      delete_window_(delete_window) {}

ScreenWindow::~ScreenWindow() {
  // Needs the connection still open. The final sync returns only after the server has handled the
  // unmapping and the destruction, so the window is gone when the destructor ends.
  XUnmapWindow(display_, window_);
  XDestroyWindow(display_, window_);
  if (blank_ != None) XFreeCursor(display_, blank_);
  XSync(display_, False);
}

void ScreenWindow::wait_mapped() {
  // The events that come meanwhile stay queued for the backend.
  const auto until = std::chrono::steady_clock::now() + map_wait;
  for (;;) {
    XEvent event;
    // Removes only this window's MapNotify from the queue. When there is none, the call also
    // flushes the output buffer, so the map request is on its way before the wait below.
    if (XCheckTypedWindowEvent(display_, window_, MapNotify, &event)) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    // Running out of time is no error: open still returns the window, which may map later. A
    // remainder under one millisecond truncates to zero and ends the wait too.
    if (left.count() <= 0 || stop_signal() != 0) return;
    Display* const displays[] = {display_};
    wait_readable(displays, static_cast<int>(left.count()));
    XEventsQueued(display_, QueuedAfterReading);
  }
}

bool ScreenWindow::close_request(const XEvent& event) const {
  // Other manager protocols arrive under the same WM_PROTOCOLS message type, so the first data
  // item has to be compared as well.
  return event.type == ClientMessage && event.xclient.window == window_ &&
         event.xclient.message_type == wm_protocols_ && event.xclient.format == 32 &&
         static_cast<Atom>(event.xclient.data.l[0]) == delete_window_;
}

void ScreenWindow::show_pointer(bool visible) {
  if (visible == pointer_visible_) return;
  pointer_visible_ = visible;
  if (visible) {
    XUndefineCursor(display_, window_);
    return;
  }
  // Made at the first hiding and kept for later ones. The single zero bit serves as both shape and
  // mask, and a zero mask bit draws nothing, hence an invisible pointer. The bitmap can be freed
  // at once because the cursor does not depend on it.
  if (blank_ == None) {
    const char nothing = 0;
    const Pixmap empty = XCreateBitmapFromData(display_, window_, &nothing, 1, 1);
    XColor black{};
    blank_ = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display_, empty);
  }
  XDefineCursor(display_, window_, blank_);
}

void ScreenWindow::warp_pointer(int x, int y) {
  XWarpPointer(display_, None, window_, 0, 0, 0, 0, x, y);
}

}  // namespace host::x11
