// The screen: width x height 32-bit 0x00RRGGBB pixels, row after row, and the damage
// that the writes since the last take_damage() have made.
//
// Contract: owned by Gdi. Every gdi routine that writes pixels reports the area it
// wrote with add_damage(); the presenter takes the damage once per present. Reading
// (view, pixel) never changes anything. The pixels live in memory of its own or in
// memory the backend lends (ScreenStorage), so rows are `stride` pixels apart and a
// pointer into them is good only until the next call to the backend. Memory of its own
// is turned into huge pages over the first presents, where the system offers them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/damage.h"
#include "platform/gdi/region.h"

namespace win::gdi {

class Framebuffer final : public ScreenStorage {
 public:
  // Takes its size from backend.screen_size() and its picture, memory and all, from
  // take_initial_screen() (or starts in the backend's memory that holds it,
  // initial_screen_in_place()), then offers itself to the backend (share_screen) until
  // it goes.
  explicit Framebuffer(Backend& backend);
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }  // pixels from one row to the next
  PixelRect bounds() const { return {0, 0, width_, height_}; }

  std::uint32_t* row(int y) { return pixels_ + static_cast<std::size_t>(y) * stride_; }
  const std::uint32_t* row(int y) const {
    return pixels_ + static_cast<std::size_t>(y) * stride_;
  }
  // One pixel; 0 outside the screen.
  std::uint32_t pixel(int x, int y) const;

  PixelView view() const override { return {pixels_, width_, height_, stride_}; }
  void move_to(std::uint32_t* pixels, int stride) override;
  void move_home() override;

  // Sets `count` pixels from `first` to `pixel`.
  static void fill_span(std::uint32_t* first, int count, std::uint32_t pixel);
  // Sets the rectangle (inside the screen) to `pixel`; adds no damage.
  void fill(const PixelRect& rect, std::uint32_t pixel);

  void add_damage(const PixelRect& rect) { damage_.add(rect); }
  void add_damage(const Region& region) { damage_.add(region); }
  // The damage in bands (damage.h), valid until the next write or take; the next damage
  // starts empty. Each take also turns one more piece of the own memory into huge pages.
  std::span<const PixelRect> take_damage();

 private:
  // Copies the picture to `pixels` with rows `stride` apart and draws there from now on;
  // with release_source the old memory's pages go back to the system as they are copied.
  void copy_to(std::uint32_t* pixels, int stride, bool release_source);
  // Marks the own memory's whole 2 MiB pieces for huge pages and starts turning them
  // into huge pages, one piece per take_damage; none while the pixels are lent.
  void start_huge_pages();
  void next_huge_page();

  Backend& backend_;
  int width_;
  int height_;
  std::vector<std::uint32_t> own_;  // empty while the pixels live in lent memory
  std::uint32_t* pixels_ = nullptr;
  int stride_;
  bool lent_ = false;
  // The pieces of own_ still to turn into huge pages: [huge_next_, huge_end_).
  char* huge_next_ = nullptr;
  char* huge_end_ = nullptr;
  Damage damage_;
};

}  // namespace win::gdi
