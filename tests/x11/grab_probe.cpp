// Another client that wants the keyboard and the pointer: tries to grab each on the root
// window every millisecond, and lets go at once of any grab it won. It prints "armed" once
// both grabs have been refused at least once (someone holds them), and when stdin closes
// or LIMIT seconds have passed, "keyboard K pointer P tries T": K and P the grabs it won
// after it was armed, T its tries. Any K or P above 0 is a moment in which the holder had
// let go: keys typed then would have reached another program.
// Usage: x11_grab_probe LIMIT
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: x11_grab_probe LIMIT\n", stderr);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("x11_grab_probe: cannot open the display\n", stderr);
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[1]));
  bool keyboard_refused = false, pointer_refused = false, armed = false;
  long keyboard = 0, pointer = 0, tries = 0;
  while (std::chrono::steady_clock::now() < until) {
    const bool got_keyboard =
        XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
        GrabSuccess;
    if (got_keyboard) XUngrabKeyboard(display, CurrentTime);
    const bool got_pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                          GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    if (got_pointer) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    if (armed) {
      ++tries;
      keyboard += got_keyboard ? 1 : 0;
      pointer += got_pointer ? 1 : 0;
    } else {
      keyboard_refused = keyboard_refused || !got_keyboard;
      pointer_refused = pointer_refused || !got_pointer;
      if (keyboard_refused && pointer_refused) {
        armed = true;
        std::puts("armed");
        std::fflush(stdout);
      }
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 1) > 0) {
      char buffer[64];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
    }
  }
  std::printf("keyboard %ld pointer %ld tries %ld\n", keyboard, pointer, tries);
  XCloseDisplay(display);
  return 0;
}
