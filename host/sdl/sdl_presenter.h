// The screen's picture in the window: only what changed goes to the display.
//
// Implements: a copy of the screen (so that an exposed or resized window can be redrawn
// without the platform), drawing of damaged rectangles into the window's surface with
// nearest scaling, aspect ratio kept and black bars, one display update per present
// covering exactly the window pixels drawn; the figures for SPIEGELFLUG_STATS.
// Does not implement: a GPU path. The window surface is sent to the X server as shared
// memory images of the changed rectangles alone, which costs far less than drawing a
// whole frame on each tick, most of all where GL is done in software.
// Does not draw the pointer: it is the system's own, over the window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

#include "host/sdl/viewport.h"
#include "platform/backend.h"

namespace host::sdl {

struct PresentStats {
  std::uint64_t presents = 0;
  std::uint64_t damaged_pixels = 0;  // screen pixels the platform reported changed
  std::uint64_t changed_pixels = 0;  // of these, pixels whose value did change
  std::uint64_t window_pixels = 0;   // window pixels drawn and sent for damage
  std::uint64_t full_redraws = 0;    // after the window was opened, exposed or resized
  std::uint64_t full_redraw_pixels = 0;
};

class Presenter {
 public:
  explicit Presenter(win::ScreenSize screen);

  // The screen as it starts, shown when the window opens.
  void set_picture(std::span<const std::uint32_t> pixels);
  // From now on draw into `window`'s surface, starting with all of the screen at the
  // next present or redraw.
  void attach(SDL_Window* window);
  // The window was exposed or resized: draw everything again at the next chance.
  void window_changed();

  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage);
  // Draws everything now if the window asked for it; true when something was drawn.
  bool redraw_if_pending();

  const Viewport& viewport() const { return viewport_; }
  const PresentStats& stats() const { return stats_; }

 private:
  // The window's surface, with the viewport updated to its size; null when none.
  SDL_Surface* surface();
  // Copies the screen's rectangle into the copy; counts the pixels that changed.
  void take(const win::PixelView& screen, const win::PixelRect& rect);
  // Draws the copy's rectangle into the surface; returns the window rectangle drawn.
  SDL_Rect draw(SDL_Surface* surface, const win::PixelRect& rect);
  void draw_all(SDL_Surface* surface);
  void put_row(SDL_Surface* surface, int x, int y, const std::uint32_t* pixels, int count);

  win::ScreenSize screen_;
  std::vector<std::uint32_t> copy_;  // the screen as last presented, 0x00RRGGBB
  std::vector<std::uint32_t> row_;   // one scaled row
  std::vector<SDL_Rect> rects_;      // window rectangles of one present
  SDL_Window* window_ = nullptr;
  int surface_width_ = 0, surface_height_ = 0;
  Viewport viewport_;
  bool redraw_pending_ = false;
  PresentStats stats_;
};

}  // namespace host::sdl
