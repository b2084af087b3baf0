// Implements: the guard of x11_guard.h on an Xlib connection of its own. It watches the
// saver window (map, unmap, configure, visibility, focus) and the root window's children
// (a window mapped or restacked anywhere), and puts back what changed: maps the window
// again (with a window manager, asks it again for full screen and "above"), raises it
// when a window that overlaps it lies above it, moves it back over its area, gives it
// the keyboard focus, and takes the grabs again. SDL's connection stops hearing of focus
// changes once the window has the focus, since SDL drops the grabs at each one. The SDL
// wait becomes a poll() on both connections, and a connection is read only once poll()
// finds it readable, Xlib or SDL hold events already, or a wait is about to block (what
// libxcb read ahead), so a quiet tick costs one wake-up and one read a connection; while
// something is lost it is tried again every retry_interval. A grab or mapping
// still lost after report_after is reported on stderr once, and its return once more;
// the tries never stop.
// Does not implement: defence against clients that end the saver's connection
// (XKillClient) or destroy its window; X11 lets any client do both. A compositor that
// draws over all windows is beyond the reach of stacking.
#include "host/sdl/x11_guard.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "host/stop_signal.h"
#include "host/x11/send_requests.h"

namespace host::sdl {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds retry_interval{50};
constexpr milliseconds report_after{500};

// The guard's requests may meet windows that vanish between two requests (a window
// above ours that closes), and focus may fail on a window being unmapped: such errors
// on the guard's connection are expected and harmless. Errors of other connections go
// to the handler that was there before.
Display* guarded_display = nullptr;
XErrorHandler previous_error_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  if (display == guarded_display) return 0;
  return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

// What a wait found to read.
struct Readable {
  bool sdl = false;
  bool own = false;
};

bool overlaps(const XWindowAttributes& a, const XWindowAttributes& b) {
  return a.x < b.x + b.width + 2 * b.border_width && b.x < a.x + a.width + 2 * a.border_width &&
         a.y < b.y + b.height + 2 * b.border_width && b.y < a.y + a.height + 2 * a.border_width;
}

class X11Guard final : public InputGuard {
 public:
  X11Guard(Display* own, Display* sdl, Window window, const SDL_Rect& covering,
           bool window_manager);
  ~X11Guard() override;
  X11Guard(const X11Guard&) = delete;
  X11Guard& operator=(const X11Guard&) = delete;

  int wait_event(SDL_Event& event, std::optional<int> timeout_ms) override;
  void keep_above(std::vector<unsigned long> windows) override;
  // Lets SDL see the window focused once, then no focus change any more.
  void silence_sdl_focus(SDL_Window* window);

 private:
  void handle(const XEvent& event);
  // Handles the guard's events and puts back what is lost or due.
  void restore();
  void take_grabs();
  // Whether a viewable window above `top` (a child of the root) overlaps it.
  bool covered(Window top);
  void raise();
  void ask_window_manager();
  void keep_geometry();
  void account(Clock::time_point now);
  bool something_lost() const { return !mapped_ || !keyboard_held_ || !pointer_held_; }
  // Whether restore() has work without a new event: something to put back or to
  // check, or a loss whose end is still to be reported.
  bool work_due() const {
    return !gone_ && (something_lost() || check_stacking_ || grabs_uncertain_ ||
                      check_focus_ || check_geometry_ || remapped_ || lost_since_.has_value());
  }
  // The window's ancestor that is a child of the root: itself, or a manager's frame.
  Window top_level();
  // Blocks until either connection can be read, a signal arrives, or timeout_ms
  // (-1: none; 0: only looks) has passed; says which connections can be read.
  Readable block(int timeout_ms);

  Display* own_;
  Display* sdl_;
  Window window_;
  Window root_;
  SDL_Rect covering_;
  std::vector<Window> companions_;  // the other monitors' covers, override-redirect
  bool window_manager_;
  Atom net_wm_state_, net_wm_state_fullscreen_, net_wm_state_above_, net_active_window_;

  bool gone_ = false;    // destroyed by another client: nothing left to keep
  bool mapped_ = true;
  bool remapped_ = false;  // mapped again by the guard: the manager must be asked again
  bool keyboard_held_ = false;
  bool pointer_held_ = false;
  bool grabs_uncertain_ = true;  // held, as far as the guard knows, but maybe no longer
  bool check_stacking_ = true;
  bool check_focus_ = true;
  bool check_geometry_ = true;
  Clock::time_point next_map_;
  Clock::time_point next_grab_;
  Clock::time_point next_raise_;
  std::optional<Clock::time_point> lost_since_;
  bool reported_ = false;
  bool signal_seen_ = false;  // SDL has been pumped since the stop signal came
};

X11Guard::X11Guard(Display* own, Display* sdl, Window window, const SDL_Rect& covering,
                   bool window_manager)
    : own_(own),
      sdl_(sdl),
      window_(window),
      root_(DefaultRootWindow(own)),
      covering_(covering),
      window_manager_(window_manager),
      net_wm_state_(XInternAtom(own, "_NET_WM_STATE", False)),
      net_wm_state_fullscreen_(XInternAtom(own, "_NET_WM_STATE_FULLSCREEN", False)),
      net_wm_state_above_(XInternAtom(own, "_NET_WM_STATE_ABOVE", False)),
      net_active_window_(XInternAtom(own, "_NET_ACTIVE_WINDOW", False)) {
  guarded_display = own_;
  previous_error_handler = XSetErrorHandler(on_x_error);
  // The selections are the guard connection's own; SDL's stay as SDL made them.
  XSelectInput(own_, window_,
               StructureNotifyMask | VisibilityChangeMask | FocusChangeMask);
  XSelectInput(own_, root_, SubstructureNotifyMask);
  XWindowAttributes attributes;
  mapped_ = XGetWindowAttributes(own_, window_, &attributes) != 0 &&
            attributes.map_state == IsViewable;
  next_map_ = next_grab_ = next_raise_ = Clock::now();
}

void X11Guard::silence_sdl_focus(SDL_Window* window) {
  // SDL gives up its connection's grabs, which are the guard's, whenever it sees the
  // focus come or go, and another client grabbing in a loop wins them in that moment.
  // So SDL sees the window focused once, which it needs to report typed text, and then
  // no focus events at all; keeping the focus is the guard's business from then on.
  XSetInputFocus(own_, window_, RevertToParent, CurrentTime);
  XSync(own_, False);
  const Clock::time_point until = Clock::now() + milliseconds(500);
  while (SDL_GetKeyboardFocus() != window && Clock::now() < until) {
    SDL_PumpEvents();
    // What SDL's own requests read in after its look at the queue would not make the
    // connection readable, and the wait would run its full length.
    if (SDL_GetKeyboardFocus() != window && XEventsQueued(sdl_, QueuedAlready) == 0) block(10);
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(sdl_, window_, &attributes) != 0) {
    XSelectInput(sdl_, window_, attributes.your_event_mask & ~FocusChangeMask);
  }
  XSync(sdl_, False);
}

X11Guard::~X11Guard() {
  XUngrabKeyboard(sdl_, CurrentTime);
  XUngrabPointer(sdl_, CurrentTime);
  XFlush(sdl_);
  XCloseDisplay(own_);
  const XErrorHandler current = XSetErrorHandler(previous_error_handler);
  // A handler installed after ours stays; it may hand errors on to ours, which then
  // hands them on to the one before.
  if (current != on_x_error) XSetErrorHandler(current);
  guarded_display = nullptr;
}

int X11Guard::wait_event(SDL_Event& event, std::optional<int> timeout_ms) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    // SDL turns SIGINT and SIGTERM into SDL_QUIT when it next pumps its events.
    const bool new_signal = stop_signal() != 0 && !signal_seen_;
    Readable readable{SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || new_signal ||
                          XEventsQueued(sdl_, QueuedAlready) > 0,
                      XEventsQueued(own_, QueuedAlready) > 0};
    if (!readable.sdl && !readable.own) {
      int wait_ms = -1;
      if (timeout_ms) {
        const auto waited =
            std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
        wait_ms = static_cast<int>(std::max<long long>(0, *timeout_ms - waited));
      }
      if (work_due()) {
        const int retry_ms = static_cast<int>(retry_interval.count());
        wait_ms = wait_ms < 0 ? retry_ms : std::min(wait_ms, retry_ms);
      }
      if (wait_ms != 0) {
        // libxcb reads ahead while it writes or waits for a reply, and the events it
        // read so lie in its queue with the socket no longer readable; before a wait
        // that may be long they are taken in (a read each, where a look only polls).
        readable = {XEventsQueued(sdl_, QueuedAfterReading) > 0,
                    XEventsQueued(own_, QueuedAfterReading) > 0};
      }
      if (!readable.sdl && !readable.own) readable = block(wait_ms);
      if (stop_signal() != 0 && !signal_seen_) readable.sdl = true;
    }
    if (readable.own || work_due()) restore();
    if (readable.sdl) {
      signal_seen_ = stop_signal() != 0;
      if (SDL_PollEvent(&event) == 1) {
        // Whatever SDL does to its connection's grabs (which are the guard's), it does
        // while it handles a change of the window, which it tells of by a window event.
        if (event.type == SDL_WINDOWEVENT) {
          grabs_uncertain_ = true;
          restore();
        }
        return 1;
      }
    }
    if (timeout_ms && Clock::now() - start >= milliseconds(*timeout_ms)) return 0;
  }
}

Readable X11Guard::block(int timeout_ms) {
  x11::send_requests(sdl_);
  x11::send_requests(own_);
  pollfd fds[2] = {{ConnectionNumber(sdl_), POLLIN, 0}, {ConnectionNumber(own_), POLLIN, 0}};
  Readable readable;
  if (timeout_ms == 0) {
    // A look that cannot wait misses no signal.
    if (poll(fds, 2, 0) > 0) readable = {fds[0].revents != 0, fds[1].revents != 0};
    return readable;
  }
  // SIGINT and SIGTERM are let through inside ppoll, so that one that comes during the
  // wait ends it; one that came since the last look is pending and ends it at once.
  sigset_t stop_signals, previous;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, &previous);
  sigset_t pending;
  sigpending(&pending);
  const bool signal_pending =
      sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1;
  if (!signal_pending) {
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    if (ppoll(fds, 2, timeout_ms < 0 ? nullptr : &timeout, &previous) > 0) {
      // A connection that failed is read too: Xlib reports it.
      readable = {fds[0].revents != 0, fds[1].revents != 0};
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return readable;
}

void X11Guard::handle(const XEvent& event) {
  switch (event.type) {
    case UnmapNotify:
      if (event.xunmap.window == window_) {
        // The server gives up the grabs of a window that stops being viewable.
        mapped_ = false;
        keyboard_held_ = pointer_held_ = false;
        next_map_ = Clock::now();
      }
      break;
    case MapNotify:
      if (event.xmap.window == window_) {
        mapped_ = true;
        grabs_uncertain_ = true;
        check_focus_ = check_geometry_ = true;
      }
      check_stacking_ = true;
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == window_) check_geometry_ = true;
      check_stacking_ = true;
      break;
    case ReparentNotify:
      check_stacking_ = true;
      break;
    case VisibilityNotify:
      if (event.xvisibility.state != VisibilityUnobscured) check_stacking_ = true;
      break;
    case FocusOut:
      if (event.xfocus.window == window_) {
        check_focus_ = true;
        // Another client's keyboard grab moves the focus away in this mode; it can only
        // have succeeded if ours was gone.
        if (event.xfocus.mode == NotifyGrab) keyboard_held_ = false;
        grabs_uncertain_ = true;
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_ && !gone_) {
        gone_ = true;
        std::fprintf(stderr, "spiegelflug: another program destroyed the saver window\n");
      }
      break;
    default:
      break;
  }
}

void X11Guard::restore() {
  while (XPending(own_) > 0) {
    XEvent event;
    XNextEvent(own_, &event);
    handle(event);
  }
  if (gone_) return;
  const Clock::time_point now = Clock::now();
  if (!mapped_) {
    if (now >= next_map_) {
      XMapRaised(own_, window_);
      remapped_ = true;
      next_map_ = now + retry_interval;
    }
  } else {
    if (remapped_) {
      remapped_ = false;
      ask_window_manager();
    }
    if (check_geometry_) {
      check_geometry_ = false;
      keep_geometry();
    }
    // Raising at most once a retry interval keeps a fight with another client that
    // raises its own window as eagerly from taking all of both processes' time.
    if (check_stacking_ && now >= next_raise_) {
      check_stacking_ = false;
      bool raised = false;
      if (covered(top_level())) {
        raise();
        raised = true;
      }
      for (const Window cover : companions_) {
        if (covered(cover)) {
          XRaiseWindow(own_, cover);
          raised = true;
        }
      }
      if (raised) next_raise_ = now + retry_interval;
    }
    if (grabs_uncertain_ || ((!keyboard_held_ || !pointer_held_) && now >= next_grab_)) {
      take_grabs();
    }
    if (check_focus_) {
      check_focus_ = false;
      Window focus = None;
      int revert = 0;
      XGetInputFocus(own_, &focus, &revert);
      if (focus != window_) XSetInputFocus(own_, window_, RevertToParent, CurrentTime);
    }
  }
  account(now);
  x11::send_requests(own_);
}

void X11Guard::take_grabs() {
  grabs_uncertain_ = false;
  // Taking a grab this connection already holds only renews it.
  keyboard_held_ = XGrabKeyboard(sdl_, window_, False, GrabModeAsync, GrabModeAsync,
                                 CurrentTime) == GrabSuccess;
  pointer_held_ =
      XGrabPointer(sdl_, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, window_, None, CurrentTime) == GrabSuccess;
  if (!keyboard_held_ || !pointer_held_) next_grab_ = Clock::now() + retry_interval;
}

Window X11Guard::top_level() {
  Window current = window_;
  for (;;) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(own_, current, &root, &parent, &children, &count) == 0) return window_;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) return current;
    current = parent;
  }
}

void X11Guard::keep_above(std::vector<unsigned long> windows) {
  companions_.assign(windows.begin(), windows.end());
  check_stacking_ = true;
}

bool X11Guard::covered(Window top) {
  XWindowAttributes ours;
  if (XGetWindowAttributes(own_, top, &ours) == 0) return false;
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(own_, root_, &root, &parent, &children, &count) == 0) return false;
  // The children come bottom first; only those above ours can cover it.
  bool above = false, found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    if (children[i] == top) {
      above = true;
      continue;
    }
    if (!above) continue;
    XWindowAttributes other;
    found = XGetWindowAttributes(own_, children[i], &other) != 0 &&
            other.map_state == IsViewable && other.c_class == InputOutput &&
            overlaps(ours, other);
  }
  if (children != nullptr) XFree(children);
  return found;
}

void X11Guard::raise() {
  XRaiseWindow(own_, window_);
  if (!window_manager_) return;
  // A managed window is raised by its manager: the raise above reaches it as a
  // request, and activation is the request every manager honours from a pager.
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window_;
  message.xclient.message_type = net_active_window_;
  message.xclient.format = 32;
  message.xclient.data.l[0] = 2;  // source: a pager
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(own_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

void X11Guard::ask_window_manager() {
  if (!window_manager_) return;
  // A manager forgets a window's states when it is unmapped; these are SDL's full screen
  // and the topmost place that the saver window has.
  for (Atom state : {net_wm_state_fullscreen_, net_wm_state_above_}) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window_;
    message.xclient.message_type = net_wm_state_;
    message.xclient.format = 32;
    message.xclient.data.l[0] = 1;  // add
    message.xclient.data.l[1] = static_cast<long>(state);
    message.xclient.data.l[3] = 2;  // source: a pager
    XSendEvent(own_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  }
}

void X11Guard::keep_geometry() {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(own_, window_, &attributes) == 0) return;
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(own_, window_, root_, 0, 0, &x, &y, &child);
  if (x == covering_.x && y == covering_.y && attributes.width == covering_.w &&
      attributes.height == covering_.h) {
    return;
  }
  XMoveResizeWindow(own_, window_, covering_.x, covering_.y, static_cast<unsigned>(covering_.w),
                    static_cast<unsigned>(covering_.h));
}

void X11Guard::account(Clock::time_point now) {
  if (!something_lost()) {
    if (lost_since_ && reported_) {
      const auto ms = std::chrono::duration_cast<milliseconds>(now - *lost_since_).count();
      std::fprintf(stderr,
                   "spiegelflug: the saver window is shown and holds the keyboard and the "
                   "pointer again (after %lld ms)\n",
                   static_cast<long long>(ms));
    }
    lost_since_.reset();
    reported_ = false;
    return;
  }
  if (!lost_since_) lost_since_ = now;
  if (reported_ || now - *lost_since_ < report_after) return;
  const char* what = !mapped_ ? "cannot show the saver window again"
                     : !keyboard_held_ && !pointer_held_
                         ? "another program holds the keyboard and the pointer"
                     : !keyboard_held_ ? "another program holds the keyboard"
                                       : "another program holds the pointer";
  std::fprintf(stderr, "spiegelflug: %s; trying again every %lld ms\n", what,
               static_cast<long long>(retry_interval.count()));
  reported_ = true;
}

}  // namespace

std::unique_ptr<InputGuard> start_x11_guard(SDL_Window* window, const SDL_Rect& covering,
                                            bool window_manager) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* own = XOpenDisplay(DisplayString(info.info.x11.display));
  if (own == nullptr) return nullptr;
  auto guard = std::make_unique<X11Guard>(own, info.info.x11.display, info.info.x11.window,
                                          covering, window_manager);
  guard->silence_sdl_focus(window);
  return guard;
}

}  // namespace host::sdl
