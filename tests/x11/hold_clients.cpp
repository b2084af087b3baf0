// Fills the X server's client slots for the tests of a saver that cannot connect as often
// as it needs: opens connections until the server refuses one, closes FREE of them again,
// prints "ready N" (N the connections it holds) and holds the rest until stdin closes.
// Usage: x11_hold_clients FREE
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: x11_hold_clients FREE\n", stderr);
    return 2;
  }
  const int free_slots = std::atoi(argv[1]);
  std::vector<Display*> held;
  // The server's limit is a few hundred at most (-maxclients); this bounds a server that
  // never refuses.
  while (held.size() < 4096) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) break;
    held.push_back(display);
  }
  for (int i = 0; i < free_slots && !held.empty(); ++i) {
    XCloseDisplay(held.back());
    held.pop_back();
  }
  std::printf("ready %zu\n", held.size());
  std::fflush(stdout);
  char buffer[64];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  for (Display* display : held) XCloseDisplay(display);
  return 0;
}
