// Keeps the window of a run that covers the screen (or its area of several monitors)
// on the screen, on top and in possession of the keyboard and the pointer, whatever
// other X clients do.
//
// Contract: the backend that owns such a window makes one keeper for it, and only there
// (a window of --window, or a picture drawn into another program's window, takes no
// grabs). Two connections may serve: `watch` for the watching, mapping, raising and
// focusing, whose every event the owner hands to handle(), and `input`, the one that
// reads the window's input and so must hold the grabs (grabbed input goes to the
// grabbing connection alone); both may be one. The owner calls restore() whenever an
// event came or work_due() says so, at least every retry_interval while it does, all
// on one thread. The keeper reads no events itself. Errors of its requests on `watch`
// (a window that vanished between two requests, focus on a window being unmapped) are
// expected and ignored; errors of other connections go to the handler that was there
// before. Destroying the keeper releases the grabs; it must go before the window and the
// connections do.
// Given the covers of a run (keep_covers), it also follows the display's monitors: when
// RandR says they changed, restore() asks the covers' `follow` for the new layout once
// the burst of events is through, moves the window over the owner's new area and keeps
// the new covers above. A move that does not take (a window manager refused it) is asked
// again every retry_interval; a manager that still refuses after some tries loses the
// window, which becomes override-redirect (said on stderr) and so covers its area.
// The server gives up the grabs of a window that stops being viewable, which a manager
// reparenting it (at its start) and the keeper taking it do; keys typed then would go
// to the window with the focus. So the keyboard grab is the stand-in's, an InputOnly
// window of the keeper's over the area, at the bottom of the stack, which no manager
// touches: it reports the keys to the window while the window has the focus (the keeper
// gives it the focus), else as events of the stand-in. The pointer's grab is the window's
// (it confines the pointer there, and its cursor is the window's); before the keeper
// unmaps the window it moves to the stand-in, and the window is taken only then, and back
// once the window is shown. A manager that reparents the window still makes the
// pointer's grab go for the moment the keeper needs to take it again.
// It also tells the owner which motions of the pointer are the user's. The grab confines
// the pointer to the window; when the window, its frame or the screen moves or shrinks
// away from the pointer, the server puts the pointer back inside and reports that as a
// motion like any other, which a saver would take for the user's hand (a manager and the
// keeper placing the window in turn make several, far apart in the window). After each
// such change the keeper sends a request that does nothing: the server handles the
// moves its confinement queued before it reads the next request, so every motion it
// sends before it has read that one is counted as the server's, and only later ones as
// the user's.
// Does not implement: defence against clients that end the saver's connection
// (XKillClient) or destroy its window; X11 lets any client do both, and the destruction
// ends the run with exit_display_lost (host/live/stop_signal.h). A compositor that draws over
// all windows is beyond the reach of stacking.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "host/monitors/monitor_cover.h"
#include "platform/backend.h"

namespace host::x11 {

class WindowKeeper {
 public:
  // How often a loss is tried again.
  static constexpr std::chrono::milliseconds retry_interval{50};

  // `window_manager` tells whether a window manager runs: it is then asked to keep the
  // window full screen and above the others after it is mapped again. `covering` is the
  // area of the root window the window must cover.
  WindowKeeper(Display* watch, Display* input, Window window, const win::PixelRect& covering,
               bool window_manager);
  ~WindowKeeper();
  WindowKeeper(const WindowKeeper&) = delete;
  WindowKeeper& operator=(const WindowKeeper&) = delete;

  // An event of the watch connection.
  void handle(const XEvent& event);
  // Puts back what was lost or is due to be checked, and sends its requests.
  void restore();
  // Whether restore() has work without a new event: something to put back or to check,
  // or a loss whose end is still to be reported.
  bool work_due() const;
  // Whether a motion of the input connection is the user's (see above). A move of the
  // user's that comes with a change of the window is not counted either; the next is.
  bool user_moved(const XMotionEvent& motion) const { return motion.serial >= pointer_settled_; }
  // The grabs may have gone without an event that says so (the input connection's
  // reader did something to them).
  void grabs_uncertain() { grabs_uncertain_ = true; }
  // The covers of the other monitors (host/monitors/monitor_cover.h): they must stay above every
  // other window too (they take no input), and they follow the monitors.
  void keep_covers(CoverStart covers);

 private:
  using Clock = std::chrono::steady_clock;

  // The pointer's grab on `window`, confining the pointer to it; true when it holds.
  bool grab_pointer(Window window);
  void take_grabs();
  // Moves the pointer's grab to the stand-in, over the area; false, with it still on the
  // window, when it could not move.
  bool park_pointer();
  // Whether a viewable window above `top` (a child of the root) overlaps it.
  bool covered(Window top);
  void raise();
  void ask_window_manager();
  // Asks for the window over its area unless it lies there, and again every
  // retry_interval until it does.
  void keep_geometry();
  // False when it is not taken (see park_pointer).
  bool take_from_window_manager(unsigned width, unsigned height);
  // Whether `window` (ours, or its frame) lies exactly over the area.
  bool lies_over_area(Window window);
  void follow_monitors();
  void send_state(long action, Atom state);
  void account(Clock::time_point now);
  // The server may have moved the pointer (see user_moved).
  void pointer_moved_by_server();
  bool something_lost() const { return !mapped_ || !keyboard_held_ || !pointer_held_; }
  // The window's ancestor that is a child of the root: itself, or a manager's frame.
  Window top_level();

  Display* watch_;
  Display* input_;
  Window window_;
  Window root_;
  win::PixelRect covering_;
  std::vector<Window> companions_;  // the other monitors' covers, override-redirect
  std::function<CoverLayout()> follow_;
  bool window_manager_;
  Window stand_in_;  // holds the keyboard's grab, and the pointer's while parked_
  Atom net_wm_state_, net_wm_state_fullscreen_, net_wm_state_above_, net_active_window_;
  int randr_event_base_ = -1;  // -1: the server has no RandR
  Window top_level_ = None;  // top_level() as it was at the last reparenting
  unsigned long pointer_settled_ = 0;  // the input connection's first serial of the user's

  bool gone_ = false;    // destroyed by another client: nothing left to keep
  bool mapped_ = true;
  bool remapped_ = false;  // mapped again by the keeper: the manager must be asked again
  bool keyboard_held_ = false;
  bool pointer_held_ = false;
  bool parked_ = false;  // the pointer's grab held is the stand-in's
  bool stand_in_mapped_ = true;
  bool grabs_uncertain_ = true;  // held, as far as the keeper knows, but maybe no longer
  bool check_stacking_ = true;
  bool check_focus_ = true;
  bool check_geometry_ = true;
  bool monitors_changed_ = false;
  int geometry_misses_ = 0;  // the requests in a row after which it still lay elsewhere
  Clock::time_point next_geometry_;
  Clock::time_point next_map_;
  Clock::time_point next_grab_;
  Clock::time_point next_stand_in_;
  Clock::time_point next_raise_;
  std::optional<Clock::time_point> lost_since_;
  bool reported_ = false;
};

}  // namespace host::x11
