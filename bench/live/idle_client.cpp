// The floor of the live benchmarks: an X client that does as little as a drawing client
// can, one 1x1 fill a frame in a window covering the screen, at the frame interval it is
// given. What it costs the client and the X server per frame is what any program pays to
// wake, draw and be drawn at that rate, whatever it draws.
// Usage: idle_client --delay MICROSECONDS (the option the peers take, too)
#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr long nanoseconds_per_second = 1'000'000'000;

timespec plus(timespec t, long ns) {
  t.tv_nsec += ns;
  while (t.tv_nsec >= nanoseconds_per_second) {
    t.tv_nsec -= nanoseconds_per_second;
    ++t.tv_sec;
  }
  return t;
}

bool later(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  long delay_us = -1;
  if (argc == 3 && std::strcmp(argv[1], "--delay") == 0) delay_us = std::strtol(argv[2], nullptr, 10);
  if (delay_us <= 0) {
    std::fprintf(stderr, "usage: %s --delay MICROSECONDS\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "idle_client: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                            DisplayWidth(display, screen),
                                            DisplayHeight(display, screen), 0,
                                            BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, "idle_client");
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XSetForeground(display, gc, WhitePixel(display, screen));

  // Frames fall due on a fixed grid; one that comes late moves the grid instead of
  // piling frames up, as the saver's timer does.
  const long delay_ns = delay_us * 1000;
  timespec due{};
  clock_gettime(CLOCK_MONOTONIC, &due);
  for (;;) {
    XFillRectangle(display, window, gc, 0, 0, 1, 1);
    XFlush(display);
    // Nothing is asked for, but the server may still send errors or events: read
    // whatever has come so that the connection's buffer never fills.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    due = plus(due, delay_ns);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (later(now, plus(due, delay_ns))) due = now;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
  }
}
