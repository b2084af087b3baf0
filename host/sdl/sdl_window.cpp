#include "host/sdl/sdl_window.h"

#include <algorithm>
#include <limits>

#include "host/sdl/x11_window.h"

namespace host::sdl {

namespace {

constexpr const char* window_title = "Spiegelflug";

bool own_window(WindowMode mode) {
  return mode == WindowMode::window || mode == WindowMode::window_at_display_scale;
}

// How many device pixels the display gives a pixel of a 96-dpi screen: 1, or a whole
// multiple on a high-DPI display (as far as SDL knows its physical size).
int display_scale() {
  float dpi = 0;
  if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0 || !(dpi > 0)) return 1;
  return std::max(1, static_cast<int>(dpi / 96));
}

// A window for the screen at a whole multiple of its size, so that every pixel of the
// screen is a square block of the window's and text stays sharp: the largest multiple
// that fits the display, or at most `most` times; a screen larger than the display is
// shrunk to fit.
SDL_Rect window_bounds(win::ScreenSize screen, const SDL_Rect& display, int most) {
  // Leave room for the window manager's frame and panels.
  const int usable_width = std::max(1, display.w * 9 / 10);
  const int usable_height = std::max(1, display.h * 9 / 10);
  const int factor = std::max(1, std::min({usable_width / screen.width,
                                           usable_height / screen.height, most}));
  int width = screen.width * factor;
  int height = screen.height * factor;
  if (width > usable_width || height > usable_height) {
    const double shrink = std::min(double(usable_width) / screen.width,
                                   double(usable_height) / screen.height);
    width = std::max(1, static_cast<int>(screen.width * shrink));
    height = std::max(1, static_cast<int>(screen.height * shrink));
  }
  return {display.x + (display.w - width) / 2, display.y + (display.h - height) / 2, width,
          height};
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(WindowMode mode, win::ScreenSize screen,
                                           const SDL_Rect& display, std::string& error) {
  SDL_Window* window = nullptr;
  // A covering window (an area of several monitors) is one that no window manager may
  // keep to one monitor.
  const bool window_manager = mode == WindowMode::full_screen && window_manager_runs();
  if (mode == WindowMode::full_screen && !x11_display()) {
    window = SDL_CreateWindow(window_title, display.x, display.y, display.w, display.h,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  } else if (!own_window(mode)) {
    // A borderless window over the display is the whole screen at once. With no window
    // manager nothing needs asking, and it is override-redirect, so that a manager
    // started later cannot take it over; a manager is asked, before the window first
    // maps, for full screen above every other window.
    if (!window_manager) SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
    window = SDL_CreateWindow(window_title, display.x, display.y, display.w, display.h,
                              SDL_WINDOW_BORDERLESS | (window_manager ? SDL_WINDOW_HIDDEN : 0));
    SDL_ResetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT);
    if (window != nullptr && window_manager) {
      ask_full_screen_above(window);
      SDL_ShowWindow(window);
    }
  } else {
    const int most = mode == WindowMode::window ? std::numeric_limits<int>::max() : display_scale();
    const SDL_Rect bounds = window_bounds(screen, display, most);
    window = SDL_CreateWindow(window_title, bounds.x, bounds.y, bounds.w, bounds.h,
                              SDL_WINDOW_RESIZABLE);
  }
  if (window == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlWindow> made(new SdlWindow(window, mode));
  if (!own_window(mode)) {
    // The saver owns the screen: input must reach no other program while it runs.
    SDL_RaiseWindow(window);
    made->guard_ = start_x11_guard(window, display, window_manager);
    if (!made->guard_) {
      // Elsewhere SDL takes the grabs once the window is mapped and holds them while it
      // has the focus.
      SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
      SDL_SetWindowMouseGrab(window, SDL_TRUE);
    }
  }
  return made;
}

SdlWindow::SdlWindow(SDL_Window* window, WindowMode mode) : window_(window), mode_(mode) {}

SdlWindow::~SdlWindow() {
  if (guard_) {
    guard_.reset();
  } else if (!own_window(mode_)) {
    SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
    SDL_SetWindowMouseGrab(window_, SDL_FALSE);
  }
  if (!pointer_visible_) SDL_ShowCursor(SDL_ENABLE);
  unmap_at_once(window_);
  SDL_DestroyWindow(window_);
}

void SdlWindow::show_pointer(bool visible) {
  if (visible == pointer_visible_) return;
  pointer_visible_ = visible;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::warp_pointer(int x, int y) { SDL_WarpMouseInWindow(window_, x, y); }

}  // namespace host::sdl
