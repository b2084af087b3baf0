// Where the screen lies in the window: scaled with sharp pixels, aspect ratio kept,
// centred between black bars.
//
// Implements: the placement for a window size, window <-> screen coordinate mapping,
// the window area that a screen rectangle covers.
// Does not implement: drawing (sdl_presenter.cpp), or any SDL call; this is plain
// arithmetic so that the mapping can be tested on its own.
#pragma once

#include "platform/backend.h"

namespace host::sdl {

class Viewport {
 public:
  Viewport() = default;
  Viewport(win::ScreenSize screen, int window_width, int window_height);

  win::ScreenSize screen() const { return screen_; }
  // The area of the window that shows the screen, window pixels.
  win::PixelRect area() const { return area_; }
  bool identity() const;

  // The screen pixel under window pixel (x, y); outside the area it is the nearest
  // edge pixel, as the pointer can sit on a black bar.
  void to_screen(int& x, int& y) const;
  // The window pixel to put the pointer on so that it lies over screen pixel (x, y):
  // the first window pixel that maps back to it, so the round trip is exact.
  void to_window(int& x, int& y) const;

  // The window pixels that show the screen rectangle `rect`, right and bottom
  // exclusive. Adjacent screen rectangles give adjacent window rectangles.
  win::PixelRect to_window(const win::PixelRect& rect) const;

  // The screen column shown in window column x (x within the area); rows alike.
  int source_column(int x) const;
  int source_row(int y) const;

 private:
  win::ScreenSize screen_{0, 0};
  win::PixelRect area_{};
};

}  // namespace host::sdl
