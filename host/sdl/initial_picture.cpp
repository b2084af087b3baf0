/*
 * Picks the live screen's first picture and brings a grab to the screen's size. A desktop file
 * takes precedence over the grab, and the built-in desktop is the last resort.
 */
#include "host/sdl/initial_picture.h"

#include <algorithm>

#include "host/pictures/desktop_picture.h"
#include "host/live/desktop_file.h"
#include "host/sdl/x11_grab.h"
#include "host/x11/shared_memory.h"

namespace host::sdl {

std::vector<std::uint32_t> fitted(std::vector<std::uint32_t> pixels, int width, int height,
                                  win::ScreenSize screen) {
  if (width == screen.width && height == screen.height) return pixels;
  // Scale by the larger of the two ratios, so the picture covers the screen; the
  // comparison is by cross-multiplication to stay exact.
  const bool by_width =
      std::int64_t(screen.width) * height >= std::int64_t(screen.height) * width;
  // A 1920x1080 picture on a 1024x768 screen is scaled by height to 1365x768. The offset is then
  // (1365 - 1024) / 2 = 170, so the screen shows source columns 239 to 1678.
  const std::int64_t scaled_width =
      by_width ? screen.width : std::int64_t(width) * screen.height / height;
  const std::int64_t scaled_height =
      by_width ? std::int64_t(height) * screen.width / width : screen.height;
  const std::int64_t offset_x = (scaled_width - screen.width) / 2;
  const std::int64_t offset_y = (scaled_height - screen.height) / 2;

  std::vector<std::uint32_t> out(static_cast<std::size_t>(screen.width) * screen.height);
  for (int y = 0; y < screen.height; ++y) {
    const std::int64_t source_y =
        std::min<std::int64_t>(height - 1, (y + offset_y) * height / scaled_height);
    const std::uint32_t* row = pixels.data() + source_y * width;
    std::uint32_t* to = out.data() + static_cast<std::size_t>(y) * screen.width;
    for (int x = 0; x < screen.width; ++x) {
      const std::int64_t source_x =
          std::min<std::int64_t>(width - 1, (x + offset_x) * width / scaled_width);
      to[x] = row[source_x];
    }
  }
  return out;
}

std::optional<ScreenPixels> initial_picture(const std::string& desktop_file,
                                            win::ScreenSize screen,
                                            std::unique_ptr<RootWindowGrab> grab,
                                            std::string& error) {
  if (!desktop_file.empty()) {
    std::optional<std::vector<std::uint32_t>> picture = live::load_desktop_file(desktop_file, screen, error);
    // A file that fails to load is an error, not a reason to fall back to the grab or the built-in
    // desktop.
    if (!picture) return std::nullopt;
    return ScreenPixels{std::move(*picture), nullptr};
  }
  if (grab) {
    const win::PixelRect& area = grab->area();
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    // A grab that yields nothing falls through to the built-in desktop.
    if (std::optional<ScreenPixels> pixels = grab->take()) {
      // Only shared pixels of the exact size can be used in place, as the framebuffer starts in
      // that memory.
      if (pixels->shared && width == screen.width && height == screen.height) return pixels;
      // A grab of another size is fitted into memory of the program's own.
      std::vector<std::uint32_t> own = std::move(pixels->own);
      // fitted() works on a vector, so shared pixels are copied out first; pixels already in own
      // memory were just moved.
      if (pixels->shared) {
        const std::uint32_t* shared = pixels->shared->pixels();
        own.assign(shared, shared + static_cast<std::size_t>(width) * height);
      }
      return ScreenPixels{fitted(std::move(own), width, height, screen), nullptr};
    }
  }
  return ScreenPixels{builtin_desktop(screen), nullptr};
}

}  // namespace host::sdl
