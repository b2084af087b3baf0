// Test helper: covers the X root window with eight vertical stripes of bright colours,
// none of them black, and leaves them there after it exits, so that a grab of the
// desktop is told apart from a black screen.
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "paint_root: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);
  const Pixmap pixmap = XCreatePixmap(display, root, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height),
                                      static_cast<unsigned>(DefaultDepth(display, screen)));
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  const unsigned long colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00,
                                   0x00FFFF, 0xFF00FF, 0xFFFFFF, 0xFF8000};
  for (int stripe = 0; stripe < 8; ++stripe) {
    XSetForeground(display, gc, colours[stripe]);
    const int left = width * stripe / 8;
    XFillRectangle(display, pixmap, gc, left, 0,
                   static_cast<unsigned>(width * (stripe + 1) / 8 - left),
                   static_cast<unsigned>(height));
  }
  XSetWindowBackgroundPixmap(display, root, pixmap);
  XClearWindow(display, root);
  XFreeGC(display, gc);
  // The background must outlive this client.
  XSetCloseDownMode(display, RetainPermanent);
  XCloseDisplay(display);
  return 0;
}
