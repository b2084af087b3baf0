// The screen: width x height 32-bit 0x00RRGGBB pixels, row after row, and the damage
// that the writes since the last take_damage() have made.
//
// Contract: owned by Gdi. Every gdi routine that writes pixels reports the area it
// wrote with add_damage(); the presenter takes the damage once per present. Reading
// (view, pixel) never changes anything.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/region.h"

namespace win::gdi {

class Framebuffer {
 public:
  // Takes its size from backend.screen_size() and its picture from initial_screen().
  explicit Framebuffer(Backend& backend);

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return width_; }  // pixels from one row to the next
  PixelRect bounds() const { return {0, 0, width_, height_}; }

  std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  // One pixel; 0 outside the screen.
  std::uint32_t pixel(int x, int y) const;

  PixelView view() const { return {pixels_.data(), width_, height_, width_}; }

  // Sets `count` pixels from `first` to `pixel`.
  static void fill_span(std::uint32_t* first, int count, std::uint32_t pixel);
  // Sets the rectangle (inside the screen) to `pixel`; adds no damage.
  void fill(const PixelRect& rect, std::uint32_t pixel);

  void add_damage(const PixelRect& rect) { damage_.unite(rect); }
  void add_damage(const Region& region) { damage_.unite(region); }
  // Returns the damage and starts a new, empty one.
  Region take_damage();

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  Region damage_;
};

}  // namespace win::gdi
