// A platform over a small headless screen, for pixel tests of gdi.
//
// The picture helpers turn the screen into rows of characters through a legend, so a
// test states the expected picture as it would be drawn on paper.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"
#include "platform/gdi/gdi.h"
#include "platform/platform.h"
#include "tests/temporary_folder.h"

namespace gdi_test {

using Picture = std::vector<std::string>;

constexpr std::uint32_t black = 0x000000, white = 0xFFFFFF, red = 0xFF0000,
                        green = 0x00FF00, blue = 0x0000FF;

// A desktop whose every pixel says where it came from: 0x00YYXX (+ `tag` << 16).
inline std::vector<std::uint32_t> numbered(win::ScreenSize size, std::uint32_t tag = 0) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      pixels.push_back((tag << 16) | (static_cast<std::uint32_t>(y) << 8) |
                       static_cast<std::uint32_t>(x));
  return pixels;
}
constexpr std::uint32_t at(int x, int y) {
  return (static_cast<std::uint32_t>(y) << 8) | static_cast<std::uint32_t>(x);
}

class Canvas {
 public:
  explicit Canvas(win::ScreenSize size, std::uint32_t fill = black)
      : Canvas(size, std::vector<std::uint32_t>(
                         static_cast<std::size_t>(size.width) * size.height, fill)) {}
  Canvas(win::ScreenSize size, std::vector<std::uint32_t> desktop)
      : backend_(size, std::move(desktop), 0, {}),
        platform_(backend_, {windows_dir_.path()}) {
    gdi().take_damage();
  }

  win::gdi::Gdi& gdi() { return platform_.gdi(); }
  // A DC over the whole screen, origin at the screen's corner.
  win::HDC screen_dc() {
    return gdi().open_dc(0, 0, win::gdi::Region(gdi().screen_rect()));
  }
  std::uint32_t pixel(int x, int y) { return gdi().pixel(x, y); }

  // The screen as characters: '.' black, '#' white, 'r' red, 'g' green, 'b' blue,
  // then whatever `extra` names; '?' for anything else.
  Picture picture(const std::map<std::uint32_t, char>& extra = {}) {
    std::map<std::uint32_t, char> legend{
        {black, '.'}, {white, '#'}, {red, 'r'}, {green, 'g'}, {blue, 'b'}};
    legend.insert(extra.begin(), extra.end());
    Picture rows;
    const win::ScreenSize size = gdi().screen_size();
    for (int y = 0; y < size.height; ++y) {
      std::string row;
      for (int x = 0; x < size.width; ++x) {
        const auto found = legend.find(pixel(x, y));
        row += found == legend.end() ? '?' : found->second;
      }
      rows.push_back(row);
    }
    return rows;
  }

 private:
  TemporaryFolder windows_dir_;
  host::HeadlessBackend backend_;
  win::Platform platform_;
};

// The damage taken from `gdi`, as the area it covers.
inline win::gdi::Region taken_damage(win::gdi::Gdi& gdi) {
  win::gdi::Region area;
  for (const win::PixelRect& rect : gdi.take_damage()) area.unite(rect);
  return area;
}

// Brushes and pens in the colours of the legend.
inline win::COLORREF colorref(std::uint32_t pixel) {
  return win::gdi::colorref_from_pixel(pixel);
}

}  // namespace gdi_test
