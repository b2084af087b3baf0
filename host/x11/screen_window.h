// The saver's own X window over its area of the desktop, made with Xlib alone.
//
// Implements: the window over `area` (a monitor, or the box around several), titled
// "Spiegelflug", borderless, with no background of its own (until the first frame the
// desktop stays visible beneath it, and the first frame is that desktop); without a
// window manager, or for an area of several monitors that no manager may keep to one,
// override-redirect, else shown by the manager full screen above every other window
// (_NET_WM_STATE, asked before it first maps); the manager's close request; the
// pointer's visibility and warping; taking the window off the screen at once when it
// goes (unmapped before it is destroyed, so that nothing waits for a manager).
// Does not implement: keeping it on top and the grabs (window_keeper.h), drawing
// (window_presenter.h), reading its events (the backend).
// Contract: the owner keeps the connection open while the window lives, on one thread.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "platform/backend.h"

namespace host::x11 {

// True unless the server is known to run no window manager (the root window names no
// _NET_SUPPORTING_WM_CHECK window).
bool window_manager_runs(Display* display);

class ScreenWindow {
 public:
  // The event mask the window is made with; the keeper and the input method add theirs.
  static constexpr long input_events = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                       ButtonReleaseMask | PointerMotionMask | ExposureMask |
                                       StructureNotifyMask | FocusChangeMask |
                                       VisibilityChangeMask;

  // Made and mapped; it waits up to a second for the window to be shown. Nothing, with
  // `error` set, when the server refuses the window. `managed`: asked of a window
  // manager, not override-redirect.
  static std::unique_ptr<ScreenWindow> open(Display* display, const win::PixelRect& area,
                                            bool managed, std::string& error);
  ~ScreenWindow();
  ScreenWindow(const ScreenWindow&) = delete;
  ScreenWindow& operator=(const ScreenWindow&) = delete;

  Window id() const { return window_; }
  // Whether the event is the window manager asking to close the window.
  bool close_request(const XEvent& event) const;
  void show_pointer(bool visible);
  // Window pixels.
  void warp_pointer(int x, int y);

 private:
  ScreenWindow(Display* display, Window window, Atom delete_window);
  void wait_mapped();

  Display* display_;
  Window window_;
  Atom wm_protocols_;
  Atom delete_window_;
  Cursor blank_ = None;
  bool pointer_visible_ = true;
};

}  // namespace host::x11
