// The screen: width x height 32-bit 0x00RRGGBB pixels, row after row, the solid fills
// drawn on it that are not in the pixels yet, and the damage that the writes since the
// last take have made.
//
// Contract: owned by Gdi. A solid fill is recorded (record_fill) and written into the
// pixels only when something needs them: settle() rasterises every pending fill, and
// every gdi routine that reads or writes pixels otherwise (row()) calls it first; view()
// and pixel() settle themselves. So the picture that any reader sees is the one of
// writing each fill at once, pixel for pixel. Every other write reports the area it
// wrote with add_damage(); the presenter takes the damage and the fills once per
// present (take_update). The pixels live in memory of their own or in memory the
// backend lends (ScreenStorage), so rows are `stride` pixels apart and a pointer into
// them is good only until the next call to the backend. Memory of its own is turned
// into huge pages over the first presents, where the system offers them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/backend.h"
#include "platform/gdi/damage.h"
#include "platform/gdi/pending_fills.h"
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

  // The pixels of a row, without the pending fills: only after settle().
  std::uint32_t* row(int y) { return pixels_ + static_cast<std::size_t>(y) * stride_; }
  const std::uint32_t* row(int y) const {
    return pixels_ + static_cast<std::size_t>(y) * stride_;
  }
  // One pixel; 0 outside the screen.
  std::uint32_t pixel(int x, int y) const;

  PixelView view() const override;
  void move_to(std::uint32_t* pixels, int stride) override;
  void move_home() override;

  // Sets `count` pixels from `first` to `pixel`.
  static void fill_span(std::uint32_t* first, int count, std::uint32_t pixel);
  // Sets `count` pixels from `first` to `pixel` on `rows` rows `stride` pixels apart.
  static void fill_rows(std::uint32_t* first, int count, int rows, int stride,
                        std::uint32_t pixel);

  // Draws the rectangle (inside the screen, not empty) in `pixel`, for now only in the
  // list of pending fills; it is its own damage.
  void record_fill(const PixelRect& rect, std::uint32_t pixel) {
    if (pending_.add({rect, pixel}))
      pending_.rasterise_oldest(PendingFills::bound / 2, pixels_, stride_, height_, damage_);
  }
  // Writes the pending fills into the pixels; those not yet taken become damage.
  void settle() const {
    if (!pending_.empty()) pending_.rasterise(pixels_, stride_, height_, damage_);
  }
  std::size_t pending_fills() const { return pending_.size(); }

  void add_damage(const PixelRect& rect) { damage_.add(rect); }
  void add_damage(const Region& region) { damage_.add(region); }

  // What changed since the last take, for a present, valid until the next write or take.
  struct Update {
    PixelView screen;  // the pixels as they are, pending fills not drawn
    std::span<const PixelRect> damage;  // in bands (damage.h)
    std::span<const SolidFill> fills;
  };
  // With `with_fills`, the fills since the last take that matter, in order, and the
  // damage apart from them (backend.h, Backend::present); their pixels may still be
  // pending. Without, the pixels are settled first and all of it is damage. The next
  // damage starts empty. Each take also turns one more piece of the own memory into
  // huge pages.
  Update take_update(bool with_fills);
  // The damage of take_update(false).
  std::span<const PixelRect> take_damage() { return take_update(false).damage; }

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
  // Rasterising the pending fills changes no picture, so the readers that settle stay
  // const.
  mutable PendingFills pending_;
  mutable Damage damage_;
  // The lists of the last take_update with fills.
  std::vector<SolidFill> sent_fills_;
  std::vector<PixelRect> apart_;
};

}  // namespace win::gdi
