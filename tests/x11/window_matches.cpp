// Test helper: compares what the X server shows in a window with a picture of the
// framebuffer (a --snapshot PNG), pixel for pixel, in two steps, since the snapshot is
// written when the saver ends and its window may go with it.
//   x11_window_matches read WINDOW_ID FILE     keeps the window's pixels in FILE
//   x11_window_matches compare FILE SNAPSHOT   compares them with the snapshot
// The window is read (XGetImage) until two reads in a row agree, so that requests the
// server still holds from a stopped client are drawn first. The snapshot's 0x00RRGGBB
// pixels are put into the window visual's colour bits by keeping each channel's
// highest bits. Prints how many pixels differ and where the first few lie.
// Exit status: 0 when none differ (or read), 1 when some do, 2 when it cannot compare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/pictures/png_io.h"

namespace {

unsigned long channel(std::uint32_t eight_bits, unsigned long mask) {
  if (mask == 0) return 0;
  const int bits = std::popcount(mask);
  const unsigned long value = bits >= 8 ? static_cast<unsigned long>(eight_bits) << (bits - 8)
                                        : eight_bits >> (8 - bits);
  return (value << std::countr_zero(mask)) & mask;
}

std::vector<unsigned long> read_window(Display* display, Window window, int width, int height) {
  std::vector<unsigned long> pixels;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return pixels;
}

// The file: "WIDTH HEIGHT RED_MASK GREEN_MASK BLUE_MASK\n", then the pixel values as
// numbers, one a line.
int read_to_file(const char* id, const char* file) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("x11_window_matches: no display\n", stderr);
    return 2;
  }
  const Window window = std::strtoul(id, nullptr, 0);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.visual == nullptr) {
    std::fprintf(stderr, "x11_window_matches: no window %s\n", id);
    return 2;
  }
  const int width = attributes.width, height = attributes.height;
  // Generous: a busy server may take a while to get through a stopped client's requests.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<unsigned long> shown = read_window(display, window, width, height);
  for (;;) {
    poll(nullptr, 0, 100);
    std::vector<unsigned long> again = read_window(display, window, width, height);
    if (!again.empty() && again == shown) break;
    shown = std::move(again);
    if (std::chrono::steady_clock::now() > deadline) {
      std::fputs("x11_window_matches: the window never held still\n", stderr);
      return 2;
    }
  }
  std::ofstream out(file);
  const Visual* visual = attributes.visual;
  out << width << ' ' << height << ' ' << visual->red_mask << ' ' << visual->green_mask << ' '
      << visual->blue_mask << '\n';
  for (const unsigned long pixel : shown) out << pixel << '\n';
  XCloseDisplay(display);
  return out ? 0 : 2;
}

int compare(const char* file, const char* snapshot_file) {
  std::string error;
  const std::optional<host::Image> snapshot = host::read_png(snapshot_file, error);
  if (!snapshot) {
    std::fprintf(stderr, "x11_window_matches: %s\n", error.c_str());
    return 2;
  }
  std::ifstream in(file);
  int width = 0, height = 0;
  unsigned long red = 0, green = 0, blue = 0;
  in >> width >> height >> red >> green >> blue;
  if (!in || width != snapshot->width || height != snapshot->height) {
    std::fprintf(stderr, "x11_window_matches: the window was %dx%d, the snapshot is %dx%d\n",
                 width, height, snapshot->width, snapshot->height);
    return 2;
  }
  long differ = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned long shown = 0;
      if (!(in >> shown)) {
        std::fputs("x11_window_matches: the window's file is short\n", stderr);
        return 2;
      }
      const std::uint32_t p = snapshot->pixels[static_cast<std::size_t>(y) * width + x];
      const unsigned long want =
          channel((p >> 16) & 0xFF, red) | channel((p >> 8) & 0xFF, green) | channel(p & 0xFF, blue);
      if (shown == want) continue;
      if (++differ <= 5)
        std::printf("at %d,%d the window shows 0x%lx, the framebuffer 0x%06x (0x%lx)\n", x, y,
                    shown, p, want);
    }
  }
  std::printf("%ld of %d pixels differ\n", differ, width * height);
  return differ == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "read") return read_to_file(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "compare") return compare(argv[2], argv[3]);
  std::fputs("usage: x11_window_matches read WINDOW_ID FILE | compare FILE SNAPSHOT.png\n",
             stderr);
  return 2;
}
