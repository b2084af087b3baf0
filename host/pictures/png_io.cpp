#include "host/pictures/png_io.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host {

namespace {

// The simplified libpng API, freed however the reading ends.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Bounds the memory that a picture read from outside can claim (8192 x 8192 pixels'
// worth); a PNG header alone could otherwise ask for gigabytes.
constexpr std::uint64_t max_image_pixels = std::uint64_t(1) << 26;

}  // namespace

std::optional<Image> read_png(const std::string& path, std::string& error) {
  // Opened here rather than by libpng, so that a missing file says why; without
  // blocking, so that a FIFO cannot hang the open, and only a regular file is read, so
  // that a FIFO or a device cannot hang the reading either.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = path + ": not a regular file";
    return std::nullopt;
  }
  File file(::fdopen(fd, "rb"));
  if (!file) {
    error = path + ": " + std::strerror(errno);
    ::close(fd);
    return std::nullopt;
  }
  PngImage png;
  if (png_image_begin_read_from_stdio(&png.image, file.get()) == 0) {
    error = path + ": not a readable PNG file (" + png.image.message + ")";
    return std::nullopt;
  }
  const std::uint64_t count = std::uint64_t(png.image.width) * png.image.height;
  if (count > max_image_pixels) {
    error = path + ": the picture is too large (more than 8192x8192 pixels' worth)";
    return std::nullopt;
  }
  png.image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png.image));
  const png_color black{0, 0, 0};
  if (png_image_finish_read(&png.image, &black, rgb.data(), 0, nullptr) == 0) {
    error = path + ": not a readable PNG file (" + png.image.message + ")";
    return std::nullopt;
  }
  Image result{int(png.image.width), int(png.image.height), {}};
  result.pixels.resize(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    result.pixels[i] =
        std::uint32_t(rgb[3 * i]) << 16 | std::uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  }
  return result;
}

bool write_png(const std::string& path, const win::PixelView& pixels, std::string& error) {
  std::vector<png_byte> rgb(std::size_t(pixels.width) * pixels.height * 3);
  png_byte* out = rgb.data();
  for (int y = 0; y < pixels.height; ++y) {
    const std::uint32_t* row = pixels.pixels + std::size_t(y) * pixels.stride;
    for (int x = 0; x < pixels.width; ++x) {
      *out++ = png_byte(row[x] >> 16);
      *out++ = png_byte(row[x] >> 8);
      *out++ = png_byte(row[x]);
    }
  }
  PngImage png;
  png.image.width = png_uint_32(pixels.width);
  png.image.height = png_uint_32(pixels.height);
  png.image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&png.image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
    error = path + ": cannot write the PNG file (" + png.image.message + ")";
    return false;
  }
  return true;
}

}  // namespace host
