// The one SDL window of a live run: full screen on the primary display or a window of
// its own, with the keyboard and pointer grabs of a full-screen run.
//
// Implements: creation (full screen at the desktop's size, or a resizable window at the
// largest whole multiple of the screen that fits the display), the grabs, taken when
// the window opens and released on every way out (destruction, and the X server drops
// them itself if the process dies), the pointer's visibility and warping. On X11 the
// full-screen window's grabs, place and focus are kept by its guard (x11_guard.h), and
// without a window manager the window is override-redirect: nobody is there to ask.
// Does not implement: drawing (sdl_presenter.cpp), events (sdl_backend.cpp).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "host/sdl/x11_guard.h"
#include "platform/backend.h"

namespace host::sdl {

// covering: a borderless window over exactly the given area (several monitors), kept
// out of the window manager's hands, with the grabs of full screen. window: a window of
// its own at the largest whole multiple of the screen that fits the display;
// window_at_display_scale: the same at 1:1, or the display's whole multiple on a
// high-DPI display (a dialog, which needs no more room than it has).
enum class WindowMode { full_screen, covering, window, window_at_display_scale };

class SdlWindow {
 public:
  // Nothing, with `error` set, when SDL cannot make the window.
  static std::unique_ptr<SdlWindow> open(WindowMode mode, win::ScreenSize screen,
                                         const SDL_Rect& display, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* get() const { return window_; }
  std::uint32_t id() const { return SDL_GetWindowID(window_); }
  void show_pointer(bool visible);
  // Window pixels.
  void warp_pointer(int x, int y);
  // The guard of a full-screen window on X11; null elsewhere.
  InputGuard* guard() const { return guard_.get(); }

 private:
  SdlWindow(SDL_Window* window, WindowMode mode);

  SDL_Window* window_;
  WindowMode mode_;
  bool pointer_visible_ = true;
  std::unique_ptr<InputGuard> guard_;
};

}  // namespace host::sdl
