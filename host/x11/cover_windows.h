// Plain windows over the monitors that the saver owning input does not show, each
// showing the desktop under it until its drawing-only saver draws.
//
// Implements: one override-redirect window per area (no window manager moves, frames or
// hides it), mapped and raised at once, with the desktop picture under it as its
// background and in the framework property (screenshot.h) for the saver in it; a cover
// turned black (its saver could not start); the windows go when this goes or when they
// are removed (they live on this object's own connection, so they also go with the
// process, whichever way it ends).
// Does not implement: input (the owner's grabs hold the keyboard and keep the pointer on
// its monitor), raising again over windows that appear later (the owner's guard does
// that, window_keeper.h), the monitor list (monitor_list.h reads it on connection()).
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/backend.h"

namespace host::x11 {

class CoverWindows {
 public:
  // Nothing when the display cannot be opened.
  static std::unique_ptr<CoverWindows> open();
  ~CoverWindows();
  CoverWindows(const CoverWindows&) = delete;
  CoverWindows& operator=(const CoverWindows&) = delete;

  // Covers each area, in order; the windows are on the screen when it returns.
  std::vector<Window> add(std::span<const win::PixelRect> areas);
  void remove(std::span<const Window> windows);
  // Black from now on, also where it is exposed.
  void blacken(Window window);
  Display* connection() const { return display_; }

 private:
  explicit CoverWindows(Display* display) : display_(display) {}

  Display* display_;
  std::map<Window, Pixmap> pictures_;  // each cover's desktop picture
};

}  // namespace host::x11
