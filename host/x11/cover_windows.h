// Plain windows over the monitors that the saver owning input does not show, each
// showing the desktop under it until its drawing-only saver draws.
//
// Implements: one override-redirect window per area (no window manager moves, frames or
// hides it), mapped and raised at once, with the desktop picture under it as its
// background and in the framework property (screenshot.h) for the saver in it; the
// windows go when this goes (they live on this object's own connection, so they also
// go with the process, whichever way it ends).
// Does not implement: input (the owner's grabs hold the keyboard and keep the pointer on
// its monitor), raising again over windows that appear later (the owner's guard does
// that, window_keeper.h).
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/backend.h"

namespace host::x11 {

class CoverWindows {
 public:
  // Nothing when the display cannot be opened.
  static std::unique_ptr<CoverWindows> open(std::span<const win::PixelRect> areas);
  ~CoverWindows();
  CoverWindows(const CoverWindows&) = delete;
  CoverWindows& operator=(const CoverWindows&) = delete;

  const std::vector<Window>& windows() const { return windows_; }

 private:
  explicit CoverWindows(Display* display) : display_(display) {}

  Display* display_;
  std::vector<Window> windows_;
};

}  // namespace host::x11
