// A window for the embedded tests, owned by this small client as a framework would own
// it: prints the window's id (0x...) on stdout once it is mapped, then obeys lines on
// stdin: "resize W H", "destroy". It ends when stdin closes. With a colour it leaves a
// desktop picture of that colour on the window, as XScreenSaver does
// (_SCREENSAVER_SCREENSHOT); with "filled" after it the window itself shows that colour
// (another program's window, opened over the saver).
// Usage: x11_test_window WIDTH HEIGHT [X Y [0xRRGGBB [filled]]]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: x11_test_window WIDTH HEIGHT [X Y]\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("x11_test_window: no display\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  const int x = argc > 4 ? std::atoi(argv[3]) : 0;
  const int y = argc > 4 ? std::atoi(argv[4]) : 0;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;  // placed exactly, with or without a window manager
  attributes.background_pixel = BlackPixel(display, screen);
  if (argc > 6 && std::string(argv[6]) == "filled")
    attributes.background_pixel = std::strtoul(argv[5], nullptr, 16);
  attributes.event_mask = StructureNotifyMask;
  Window window = XCreateWindow(display, RootWindow(display, screen), x, y,
                                static_cast<unsigned>(std::atoi(argv[1])),
                                static_cast<unsigned>(std::atoi(argv[2])), 0, CopyFromParent,
                                InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  if (argc > 5) {
    const unsigned width = static_cast<unsigned>(std::atoi(argv[1]));
    const unsigned height = static_cast<unsigned>(std::atoi(argv[2]));
    const Pixmap picture = XCreatePixmap(display, window, width, height,
                                         static_cast<unsigned>(DefaultDepth(display, screen)));
    XGCValues values{};
    values.foreground = std::strtoul(argv[5], nullptr, 16);
    const GC gc = XCreateGC(display, picture, GCForeground, &values);
    XFillRectangle(display, picture, gc, 0, 0, width, height);
    XFreeGC(display, gc);
    const unsigned long value = picture;
    XChangeProperty(display, window, XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False),
                    XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value),
                    1);
  }
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  std::printf("0x%lx\n", window);
  std::fflush(stdout);

  char line[128];
  std::string pending;
  for (;;) {
    pollfd fds[2] = {{0, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    if (poll(fds, 2, -1) < 0) continue;
    if ((fds[0].revents & (POLLIN | POLLHUP)) == 0) continue;
    const ssize_t got = read(0, line, sizeof line);
    if (got <= 0) break;
    pending.append(line, static_cast<std::size_t>(got));
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
      const std::string command = pending.substr(0, end);
      pending.erase(0, end + 1);
      unsigned width = 0, height = 0;
      if (std::sscanf(command.c_str(), "resize %u %u", &width, &height) == 2) {
        XResizeWindow(display, window, width, height);
      } else if (command == "destroy" && window != None) {
        XDestroyWindow(display, window);
        window = None;
      }
      XSync(display, False);
    }
  }
  XCloseDisplay(display);
  return 0;
}
