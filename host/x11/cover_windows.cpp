/*
 * Opens a connection of its own, creates one window per area and gives each its picture while all
 * are still unmapped, then maps them together. The object owns the connection, and closing it is
 * the whole cleanup.
 */
#include "host/x11/cover_windows.h"

#include <X11/Xutil.h>

#include "host/x11/screenshot.h"

namespace host::x11 {

std::unique_ptr<CoverWindows> CoverWindows::open(std::span<const win::PixelRect> areas) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  std::unique_ptr<CoverWindows> covers(new CoverWindows(display));
  const int screen = DefaultScreen(display);
  // All pictures first: a window already mapped would be in the next one.
  for (const win::PixelRect& area : areas) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    // Right and bottom are exclusive: left 1920 and right 3840 give width 1920. X refuses a width
    // or height of 0.
    const Window window = XCreateWindow(
        display, RootWindow(display, screen), area.left, area.top,
        static_cast<unsigned>(area.right - area.left), static_cast<unsigned>(area.bottom - area.top),
        0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
        &attributes);
    XStoreName(display, window, "Spiegelflug");
    XClassHint hint{const_cast<char*>("spiegelflug"), const_cast<char*>("Spiegelflug")};
    XSetClassHint(display, window, &hint);
    leave_screenshot(display, window, area);
    covers->windows_.push_back(window);
  }
  for (const Window window : covers->windows_) XMapRaised(display, window);
  // Waits until the server has handled the requests, so the windows exist before windows() hands
  // out their ids.
  XSync(display, False);
  return covers;
}

CoverWindows::~CoverWindows() { XCloseDisplay(display_); }

}  // namespace host::x11
