// Reading and writing screen images as PNG files (libpng).
//
// Contract: the host reads --desktop and writes --snapshot with these; pixels are the
// framebuffer's 0x00RRGGBB. Errors come back as text for the user, never as exceptions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace host {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row after row, no gaps
};

// Any PNG (palette, grey, 16-bit, interlaced) in a regular file; transparency is laid
// on black. A FIFO, a device or a folder is an error, never a wait.
std::optional<Image> read_png(const std::string& path, std::string& error);

bool write_png(const std::string& path, const win::PixelView& pixels, std::string& error);

}  // namespace host
