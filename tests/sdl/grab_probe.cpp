// Test helper: another X client that tries to take the keyboard and the pointer away
// from whoever holds them.
//   grab_probe try               grabs both once, prints "keyboard=RESULT pointer=RESULT"
//                                (success, already-grabbed, not-viewable, frozen,
//                                invalid-time) and lets go of what it got. Exit status 0
//                                when both attempts failed, 1 when either succeeded.
//   grab_probe steal WINDOW MS   unmaps WINDOW and grabs both in the same breath, so that
//                                it gets them before WINDOW's owner can react; prints
//                                "held", holds them MS milliseconds and lets go. Exit
//                                status 0 when it held both, 1 when it did not get them
//                                within 2 s.
//   grab_probe wait-held MS      tries every 2 ms until both attempts fail (someone holds
//                                both), up to MS milliseconds; prints "held after N ms".
//                                Exit status 0 when they were held in time, 1 otherwise.
//   grab_probe contend MS        tries without pause for MS milliseconds, as a client
//                                lying in wait for a moment of weakness would; prints
//                                "won K of N". Exit status 0 when it never won, 1 when
//                                it did.
// Exit status 2: no display, or a wrong command line.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const char* result_name(int result) {
  switch (result) {
    case GrabSuccess: return "success";
    case AlreadyGrabbed: return "already-grabbed";
    case GrabNotViewable: return "not-viewable";
    case GrabFrozen: return "frozen";
    case GrabInvalidTime: return "invalid-time";
    default: return "unknown";
  }
}

struct Attempt {
  int keyboard = GrabSuccess;
  int pointer = GrabSuccess;
  bool both_refused() const { return keyboard != GrabSuccess && pointer != GrabSuccess; }
};

// Grabs both on the root window; lets go of them unless `keep`.
Attempt attempt(Display* display, bool keep) {
  const Window root = DefaultRootWindow(display);
  Attempt result;
  result.keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  result.pointer = XGrabPointer(display, root, False,
                                ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (!keep) {
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
  }
  return result;
}

long long elapsed_ms(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

int try_once(Display* display) {
  const Attempt result = attempt(display, false);
  std::printf("keyboard=%s pointer=%s\n", result_name(result.keyboard),
              result_name(result.pointer));
  return result.both_refused() ? 0 : 1;
}

int steal(Display* display, Window window, int hold_ms) {
  XUnmapWindow(display, window);
  const Clock::time_point start = Clock::now();
  bool keyboard = false, pointer = false;
  while (!(keyboard && pointer) && elapsed_ms(start) < 2000) {
    const Attempt result = attempt(display, true);
    keyboard = keyboard || result.keyboard == GrabSuccess;
    pointer = pointer || result.pointer == GrabSuccess;
    if (!(keyboard && pointer)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!(keyboard && pointer)) {
    std::printf("not held: keyboard=%d pointer=%d\n", keyboard, pointer);
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
  XUngrabKeyboard(display, CurrentTime);
  XUngrabPointer(display, CurrentTime);
  XSync(display, False);
  return 0;
}

int wait_held(Display* display, int limit_ms) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    const Attempt result = attempt(display, false);
    if (result.both_refused()) {
      std::printf("held after %lld ms\n", elapsed_ms(start));
      return 0;
    }
    if (elapsed_ms(start) >= limit_ms) {
      std::printf("not held after %lld ms: keyboard=%s pointer=%s\n", elapsed_ms(start),
                  result_name(result.keyboard), result_name(result.pointer));
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

int contend(Display* display, int duration_ms) {
  const Clock::time_point start = Clock::now();
  long long attempts = 0, won = 0;
  while (elapsed_ms(start) < duration_ms) {
    won += attempt(display, false).both_refused() ? 0 : 1;
    ++attempts;
  }
  std::printf("won %lld of %lld\n", won, attempts);
  return won == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool valid = (argc == 2 && std::strcmp(argv[1], "try") == 0) ||
                     (argc == 4 && std::strcmp(argv[1], "steal") == 0) ||
                     (argc == 3 && std::strcmp(argv[1], "wait-held") == 0) ||
                     (argc == 3 && std::strcmp(argv[1], "contend") == 0);
  if (!valid) {
    std::fprintf(stderr,
                 "usage: grab_probe try | steal WINDOW MS | wait-held MS | contend MS\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "grab_probe: cannot open the display\n");
    return 2;
  }
  int status = 0;
  if (argc == 2) {
    status = try_once(display);
  } else if (std::strcmp(argv[1], "steal") == 0) {
    status = steal(display, static_cast<Window>(std::strtoul(argv[2], nullptr, 0)),
                   std::atoi(argv[3]));
  } else if (std::strcmp(argv[1], "wait-held") == 0) {
    status = wait_held(display, std::atoi(argv[2]));
  } else {
    status = contend(display, std::atoi(argv[2]));
  }
  XCloseDisplay(display);
  return status;
}
