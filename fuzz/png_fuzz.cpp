// The PNG loader behind --desktop: any bytes give a picture or an error text, never a
// crash, and a picture's pixel count matches its size.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/pictures/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The loader reads a path; an anonymous in-memory file gives it one without touching
  // the disk.
  static const int file = memfd_create("fuzz.png", 0);
  if (file < 0 || ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != ssize_t(size))
    std::abort();
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  std::string error;
  const std::optional<host::Image> image = host::read_png(path, error);
  if (image && image->pixels.size() != std::size_t(image->width) * std::size_t(image->height)) {
    std::fprintf(stderr, "png fuzz: the pixel count does not match the size\n");
    std::abort();
  }
  if (!image && error.empty()) {
    std::fprintf(stderr, "png fuzz: a refusal without a message\n");
    std::abort();
  }
  return 0;
}
