/*
 * Puts windows over screen areas and keeps each one's desktop pixmap under its window id, so that
 * removing a window can free its picture too. Each change ends in XSync, so the server has
 * processed it when the call returns.
 */
#include "host/x11/cover_windows.h"

#include <X11/Xutil.h>

#include "host/x11/screenshot.h"
#include "host/x11/window_identity.h"

namespace host::x11 {

std::unique_ptr<CoverWindows> CoverWindows::open() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  return std::unique_ptr<CoverWindows>(new CoverWindows(display));
}

std::vector<Window> CoverWindows::add(std::span<const win::PixelRect> areas) {
  const int screen = DefaultScreen(display_);
  std::vector<Window> made;
  // All pictures first: a window already mapped would be in the next one.
  for (const win::PixelRect& area : areas) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, screen);
    // The right and bottom edges are exclusive: an area from 1920 to 3840 is 1920 wide. An empty
    // area would ask for size 0, which X refuses with BadValue.
    const Window window = XCreateWindow(
        display_, RootWindow(display_, screen), area.left, area.top,
        static_cast<unsigned>(area.right - area.left), static_cast<unsigned>(area.bottom - area.top),
        0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
        &attributes);
    name_window(display_, window, "Spiegelflug");
    pictures_[window] = leave_screenshot(display_, window, area);
    made.push_back(window);
  }
  for (const Window window : made) XMapRaised(display_, window);
  XSync(display_, False);
  return made;
}

void CoverWindows::remove(std::span<const Window> windows) {
  for (const Window window : windows) {
    XDestroyWindow(display_, window);
    if (const auto picture = pictures_.find(window); picture != pictures_.end()) {
      XFreePixmap(display_, picture->second);
      pictures_.erase(picture);
    }
  }
  XSync(display_, False);
}

void CoverWindows::blacken(Window window) {
  XSetWindowBackground(display_, window, BlackPixel(display_, DefaultScreen(display_)));
  // A new background alone leaves the visible pixels as they are; clearing paints it at once.
  XClearWindow(display_, window);
  XSync(display_, False);
}

// Windows and pixmaps not removed before are freed by the server as the connection closes.
CoverWindows::~CoverWindows() { XCloseDisplay(display_); }

}  // namespace host::x11
