// The screen's picture in the window: only what changed goes to the display.
//
// Implements: drawing of damaged rectangles into the window with nearest scaling,
// aspect ratio kept and black bars, one display update per present covering exactly
// the window pixels drawn; redrawing everything after the window was shown, exposed or
// resized; the figures for SPIEGELFLUG_STATS.
// On X11, where the window shows the screen unscaled, the picture goes to the X server
// past SDL (X11Picture, x11_window.h): the framebuffer moves into memory shared with
// the server (win::ScreenStorage), and a present is two requests (the damage as a clip
// list, one image of its box), flushed and not waited for; where the server offers no
// shared memory the damage goes from the framebuffer with XPutImage. SDL's window
// surface is never asked for there.
// Elsewhere (other video drivers, a scaled screen) the picture goes through SDL's
// window surface. Where that surface is the screen itself (same size, 32-bit
// 0x00RRGGBB, no lock), the framebuffer moves into the surface's memory and a present
// only sends the damage; elsewhere each present copies it. Before SDL may replace or
// free the surface (a window event is waiting, the window closes) the framebuffer moves
// back into its own memory, as the platform must never draw into freed memory.
// Does not implement: a GPU path. Shared memory images of the changed rectangles alone
// cost far less than drawing a whole frame on each tick, most of all where GL is done
// in software.
// Does not draw the pointer: it is the system's own, over the window.
//
// It keeps no copy of the screen. A redraw between presents reads the framebuffer where
// it is now; before the platform shared it there is nothing to draw.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/sdl/viewport.h"
#include "host/sdl/x11_window.h"
#include "platform/backend.h"

namespace host::sdl {

struct PresentStats {
  std::uint64_t presents = 0;
  std::uint64_t damaged_pixels = 0;  // screen pixels the platform reported changed
  std::uint64_t changed_pixels = 0;  // of these, pixels whose value did change
  // False once a present sent damage without a copy: nothing then holds the pixels'
  // earlier values, so changed_pixels counts only the copying presents.
  bool changes_counted = true;
  std::uint64_t window_pixels = 0;   // window pixels drawn and sent for damage
  std::uint64_t full_redraws = 0;    // after the window was opened, exposed or resized
  std::uint64_t full_redraw_pixels = 0;
};

enum class CountChanges { no, yes };

class Presenter {
 public:
  // With CountChanges::yes each damaged pixel that is copied is compared with what the
  // window shows (unscaled screens only), for the figures. `memory`, if any, holds the
  // screen's first picture where the X server wrote it (the framebuffer may start
  // there); the X11 picture is shown from it where the window's server takes it.
  Presenter(win::ScreenSize screen, CountChanges count,
            std::shared_ptr<x11::SharedMemory> memory);

  // From now on draw into `window`, starting with all of the screen at the next present
  // or redraw.
  void attach(SDL_Window* window);
  // The framebuffer, or null once it is going (win::Backend::share_screen).
  void share(win::ScreenStorage* storage);
  // The window was shown, exposed or resized: draw everything again at the next chance.
  void window_changed();
  // SDL may replace or free the window's surface before the next present: the window is
  // about to close, or SDL learnt of a new size. Moves the framebuffer out of it.
  void release_surface();
  // The window is about to close: the framebuffer moves back into its own memory, and
  // nothing is drawn into the window any more.
  void detach();

  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage);
  // Draws everything now if the window asked for it.
  // True when it drew the whole picture.
  bool redraw_if_pending();

  const Viewport& viewport() const { return viewport_; }
  const PresentStats& stats() const { return stats_; }

 private:
  // The window's surface, with the viewport updated to its size; null when none.
  SDL_Surface* surface();
  // Updates the viewport to the window's size; true when the picture goes past SDL.
  bool direct();
  void draw_all_direct();
  // Moves the framebuffer out of the X11 picture's memory, if it lives there.
  void leave_picture();
  void update_viewport(int width, int height);
  // Draws the view's rectangle into the surface; returns the window rectangle drawn.
  SDL_Rect draw(SDL_Surface* surface, const win::PixelView& view, const win::PixelRect& rect);
  void draw_all(SDL_Surface* surface);
  void put_row(SDL_Surface* surface, int x, int y, const std::uint32_t* pixels, int count);
  win::PixelView source() const;
  // True when the framebuffer can live in the surface's memory.
  bool can_lend(const SDL_Surface* surface) const;
  // Counts a damaged rectangle sent as it is, the window showing the screen unscaled.
  void count_sent_unscaled(const win::PixelRect& rect);
  // Sends the damage of a framebuffer that lives in the surface; false, with the
  // framebuffer moved home, when SDL has given up the surface.
  bool send_lent(std::span<const win::PixelRect> damage, int width, int height);

  win::ScreenSize screen_;
  win::ScreenStorage* storage_ = nullptr;
  SDL_Surface* lent_ = nullptr;  // the surface the framebuffer lives in, if any
  bool on_x11_ = false;                  // the window lies on an X display
  std::shared_ptr<x11::SharedMemory> memory_;  // for picture_, if the grab left one
  std::unique_ptr<X11Picture> picture_;  // made once the window shows the screen unscaled
  bool in_picture_ = false;              // the framebuffer lives in picture_'s memory
  CountChanges count_;
  std::vector<std::uint32_t> row_;  // one scaled row
  std::vector<SDL_Rect> rects_;     // window rectangles of one present
  SDL_Window* window_ = nullptr;
  int surface_width_ = 0, surface_height_ = 0;
  Viewport viewport_;
  bool redraw_pending_ = false;
  PresentStats stats_;
};

}  // namespace host::sdl
