// Implements: the keeper of window_keeper.h. It watches the saver window (map, unmap,
// configure, visibility, focus) and the root window's children (a window mapped or
// restacked anywhere), and puts back what changed: maps the window again (with a window
// manager, asks it again for full screen and "above"), raises it when a window that
// overlaps it lies above it, moves it back over its area, gives it the keyboard focus,
// and takes the grabs again. While something is lost it is tried again every
// retry_interval. A grab or mapping still lost after report_after is reported on stderr
// once, and its return once more; the tries never stop. Given covers, it selects
// RandR's screen, CRTC and output changes on the root window and follows them. The
// keyboard grab is the stand-in's (an override-redirect InputOnly window of the keeper's,
// which no manager reparents); before the keeper unmaps the window itself, the pointer
// grab moves there too, and back once the window is shown again.
#include "host/x11/window_keeper.h"

#include <X11/extensions/Xrandr.h>

#include <cstdio>

#include "host/live/stop_signal.h"
#include "host/x11/send_requests.h"

namespace host::x11 {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds report_after{500};
// A window manager may take a moment to place a window it has just mapped or moved;
// after this many requests in vain the window is taken from it.
constexpr int managed_geometry_requests = 10;

constexpr unsigned grabbed_pointer_events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// _NET_WM_STATE's action "add".
constexpr long state_add = 1;

Display* watched_display = nullptr;
XErrorHandler previous_error_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  if (display == watched_display) return 0;
  return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

// At the bottom of the stack, so that it never lies between the pointer and a window.
Window make_stand_in(Display* display, const win::PixelRect& area) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window window = XCreateWindow(
      display, DefaultRootWindow(display), area.left, area.top,
      static_cast<unsigned>(area.right - area.left), static_cast<unsigned>(area.bottom - area.top),
      0, 0, InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
  XLowerWindow(display, window);
  XMapWindow(display, window);
  return window;
}

bool overlaps(const XWindowAttributes& a, const XWindowAttributes& b) {
  return a.x < b.x + b.width + 2 * b.border_width && b.x < a.x + a.width + 2 * a.border_width &&
         a.y < b.y + b.height + 2 * b.border_width && b.y < a.y + a.height + 2 * a.border_width;
}

}  // namespace

WindowKeeper::WindowKeeper(Display* watch, Display* input, Window window,
                           const win::PixelRect& covering, bool window_manager)
    : watch_(watch),
      input_(input),
      window_(window),
      root_(DefaultRootWindow(watch)),
      covering_(covering),
      window_manager_(window_manager),
      stand_in_(make_stand_in(watch, covering)),
      net_wm_state_(XInternAtom(watch, "_NET_WM_STATE", False)),
      net_wm_state_fullscreen_(XInternAtom(watch, "_NET_WM_STATE_FULLSCREEN", False)),
      net_wm_state_above_(XInternAtom(watch, "_NET_WM_STATE_ABOVE", False)),
      net_active_window_(XInternAtom(watch, "_NET_ACTIVE_WINDOW", False)) {
  watched_display = watch_;
  previous_error_handler = XSetErrorHandler(on_x_error);
  // Where the two connections are one, the input's selections on the window stay.
  XWindowAttributes attributes;
  const bool known = XGetWindowAttributes(watch_, window_, &attributes) != 0;
  const long kept = known && watch_ == input_ ? attributes.your_event_mask : NoEventMask;
  XSelectInput(watch_, window_,
               kept | StructureNotifyMask | VisibilityChangeMask | FocusChangeMask);
  XSelectInput(watch_, root_, SubstructureNotifyMask);
  mapped_ = known && attributes.map_state == IsViewable;
  // The window opened without a background, so that the desktop showed until the first
  // frame. From now on the server paints what a resize adds black at once, before the
  // owner redraws (a window manager may resize it when the monitors change), and the
  // part beyond the picture, which keeps its size, never shows what lay there before.
  XSetWindowBackground(watch_, window_, BlackPixel(watch_, DefaultScreen(watch_)));
  top_level_ = top_level();
  // The grabs go on the input connection, which may be another: the stand-in must be
  // shown when the server reads the first.
  XSync(watch_, False);
  next_map_ = next_grab_ = next_stand_in_ = next_raise_ = next_geometry_ = Clock::now();
  int error_base = 0;
  if (!XRRQueryExtension(watch_, &randr_event_base_, &error_base)) randr_event_base_ = -1;
}

WindowKeeper::~WindowKeeper() {
  XUngrabKeyboard(input_, CurrentTime);
  XUngrabPointer(input_, CurrentTime);
  XFlush(input_);
  XDestroyWindow(watch_, stand_in_);
  XFlush(watch_);
  const XErrorHandler current = XSetErrorHandler(previous_error_handler);
  // A handler installed after ours stays; it may hand errors on to ours, which then
  // hands them on to the one before.
  if (current != on_x_error) XSetErrorHandler(current);
  watched_display = nullptr;
}

bool WindowKeeper::work_due() const {
  return !gone_ && (something_lost() || check_stacking_ || grabs_uncertain_ || check_focus_ ||
                    check_geometry_ || remapped_ || lost_since_.has_value() ||
                    monitors_changed_ || geometry_misses_ > 0);
}

void WindowKeeper::handle(const XEvent& event) {
  if (randr_event_base_ >= 0 && (event.type == randr_event_base_ + RRScreenChangeNotify ||
                                 event.type == randr_event_base_ + RRNotify)) {
    // Xlib's idea of the screen's size changes only through this.
    XRRUpdateConfiguration(const_cast<XEvent*>(&event));
    pointer_moved_by_server();
    if (follow_) monitors_changed_ = true;
    return;
  }
  switch (event.type) {
    case UnmapNotify:
      if (event.xunmap.window == window_) {
        // The server gives up the grabs of a window that stops being viewable; the
        // stand-in's stay.
        pointer_moved_by_server();
        mapped_ = false;
        if (!parked_) pointer_held_ = false;
        next_map_ = Clock::now();
      } else if (event.xunmap.window == top_level_ && top_level_ != window_) {
        // A manager's frame around it: the window stays mapped but is no longer viewable.
        if (!parked_) pointer_held_ = false;
      } else if (event.xunmap.window == stand_in_) {
        // Another client's doing.
        stand_in_mapped_ = false;
        keyboard_held_ = false;
        if (parked_) pointer_held_ = false;
      }
      break;
    case MapNotify:
      if (event.xmap.window == stand_in_) {
        stand_in_mapped_ = true;
        grabs_uncertain_ = true;
      }
      if (event.xmap.window == top_level_) grabs_uncertain_ = check_focus_ = true;
      if (event.xmap.window == window_) {
        pointer_moved_by_server();
        mapped_ = true;
        grabs_uncertain_ = true;
        check_focus_ = check_geometry_ = true;
      }
      check_stacking_ = true;
      break;
    case ConfigureNotify:
      if (event.xconfigure.window == window_ || event.xconfigure.window == top_level_) {
        pointer_moved_by_server();
      }
      // Ours, or any child of the root: a manager's frame around ours among them.
      check_geometry_ = true;
      check_stacking_ = true;
      break;
    case ReparentNotify:
      if (event.xreparent.window == window_) {
        top_level_ = top_level();
        grabs_uncertain_ = true;
        pointer_moved_by_server();
      }
      check_stacking_ = true;
      break;
    case VisibilityNotify:
      if (event.xvisibility.state != VisibilityUnobscured) check_stacking_ = true;
      break;
    case FocusOut:
      if (event.xfocus.window == window_) {
        check_focus_ = true;
        // Another client's keyboard grab moves the focus away in this mode; it can only
        // have succeeded if ours was gone (ours moving to the stand-in does so too, once).
        if (event.xfocus.mode == NotifyGrab) keyboard_held_ = false;
        grabs_uncertain_ = true;
      }
      break;
    case DestroyNotify:
      if (event.xdestroywindow.window == window_ && !gone_) {
        gone_ = true;
        std::fprintf(stderr, "spiegelflug: another program destroyed the saver window\n");
        request_end(exit_display_lost);
      }
      break;
    default:
      break;
  }
}

void WindowKeeper::restore() {
  if (gone_) return;
  if (monitors_changed_) {
    monitors_changed_ = false;
    follow_monitors();
  }
  const Clock::time_point now = Clock::now();
  if (!stand_in_mapped_ && now >= next_stand_in_) {
    XLowerWindow(watch_, stand_in_);
    XMapWindow(watch_, stand_in_);
    next_stand_in_ = now + retry_interval;
  }
  if (!mapped_) {
    if (now >= next_map_) {
      XMapRaised(watch_, window_);
      remapped_ = true;
      next_map_ = now + retry_interval;
    }
  } else {
    if (remapped_) {
      remapped_ = false;
      ask_window_manager();
    }
    // While a request is in vain, the events it causes wait for the next try.
    if ((check_geometry_ && geometry_misses_ == 0) ||
        (geometry_misses_ > 0 && now >= next_geometry_)) {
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
          XRaiseWindow(watch_, cover);
          raised = true;
        }
      }
      if (raised) next_raise_ = now + retry_interval;
    }
  }
  // The keyboard's grab does not wait for the window.
  if (grabs_uncertain_ || ((!keyboard_held_ || !pointer_held_) && now >= next_grab_)) {
    take_grabs();
  }
  if (mapped_ && check_focus_) {
    check_focus_ = false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(watch_, &focus, &revert);
    if (focus != window_) XSetInputFocus(watch_, window_, RevertToParent, CurrentTime);
  }
  account(now);
  x11::send_requests(watch_);
}

bool WindowKeeper::grab_pointer(Window window) {
  return XGrabPointer(input_, window, False, grabbed_pointer_events, GrabModeAsync,
                      GrabModeAsync, window, None, CurrentTime) == GrabSuccess;
}

void WindowKeeper::take_grabs() {
  grabs_uncertain_ = false;
  // Taking a grab this connection already holds only renews it, or moves it to the new
  // window at once; one that fails leaves the one held before. The keys go to the
  // window while it has the focus, else to the stand-in: never elsewhere.
  keyboard_held_ = stand_in_mapped_ && XGrabKeyboard(input_, stand_in_, True, GrabModeAsync,
                                                     GrabModeAsync, CurrentTime) == GrabSuccess;
  if (mapped_) {
    if (grab_pointer(window_)) {
      pointer_held_ = true;
      parked_ = false;
    } else if (!parked_) {
      pointer_held_ = false;
    }
  }
  if (!keyboard_held_ || !pointer_held_) next_grab_ = Clock::now() + retry_interval;
}

bool WindowKeeper::park_pointer() {
  if (!pointer_held_) return true;  // nothing to keep
  if (!stand_in_mapped_) return false;
  XMoveResizeWindow(watch_, stand_in_, covering_.left, covering_.top,
                    static_cast<unsigned>(covering_.right - covering_.left),
                    static_cast<unsigned>(covering_.bottom - covering_.top));
  // The confinement is to the stand-in's new place.
  XSync(watch_, False);
  parked_ = grab_pointer(stand_in_);
  return parked_;
}

Window WindowKeeper::top_level() {
  Window current = window_;
  for (;;) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(watch_, current, &root, &parent, &children, &count) == 0) return window_;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) return current;
    current = parent;
  }
}

void WindowKeeper::keep_covers(CoverStart covers) {
  companions_.assign(covers.windows.begin(), covers.windows.end());
  check_stacking_ = true;
  follow_ = std::move(covers.follow);
  if (!follow_ || randr_event_base_ < 0) return;
  XRRSelectInput(watch_, root_,
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  // A change since the monitors were listed would otherwise go unnoticed.
  monitors_changed_ = true;
}

void WindowKeeper::follow_monitors() {
  const CoverLayout layout = follow_();
  if (layout.owner_area && !(*layout.owner_area == covering_)) {
    covering_ = *layout.owner_area;
    geometry_misses_ = 0;
    check_geometry_ = true;
  }
  companions_.assign(layout.windows.begin(), layout.windows.end());
  check_stacking_ = true;
  next_raise_ = Clock::now();
}

bool WindowKeeper::covered(Window top) {
  XWindowAttributes ours;
  if (XGetWindowAttributes(watch_, top, &ours) == 0) return false;
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(watch_, root_, &root, &parent, &children, &count) == 0) return false;
  // The children come bottom first; only those above ours can cover it.
  bool above = false, found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    if (children[i] == top) {
      above = true;
      continue;
    }
    if (!above) continue;
    XWindowAttributes other;
    found = XGetWindowAttributes(watch_, children[i], &other) != 0 &&
            other.map_state == IsViewable && other.c_class == InputOutput &&
            overlaps(ours, other);
  }
  if (children != nullptr) XFree(children);
  return found;
}

void WindowKeeper::raise() {
  XRaiseWindow(watch_, window_);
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
  XSendEvent(watch_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

void WindowKeeper::send_state(long action, Atom state) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window_;
  message.xclient.message_type = net_wm_state_;
  message.xclient.format = 32;
  message.xclient.data.l[0] = action;
  message.xclient.data.l[1] = static_cast<long>(state);
  message.xclient.data.l[3] = 2;  // source: a pager
  XSendEvent(watch_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
}

void WindowKeeper::ask_window_manager() {
  if (!window_manager_) return;
  // A manager forgets a window's states when it is unmapped; these are SDL's full screen
  // and the topmost place that the saver window has.
  for (Atom state : {net_wm_state_fullscreen_, net_wm_state_above_}) send_state(state_add, state);
}

bool WindowKeeper::take_from_window_manager(unsigned width, unsigned height) {
  // Some managers keep a full-screen window on a monitor of their choice whatever it
  // asks (openbox, where two monitors overlap after one went off and came back). A window
  // of no manager's lies where the saver puts it, above every managed one.
  // The server gives up the grabs of a window it unmaps, and a click before the pointer's
  // is taken again would go to the window under it: the stand-in holds it meanwhile.
  if (!park_pointer()) return false;
  std::fprintf(stderr,
               "spiegelflug: the window manager keeps the saver window off its monitor; "
               "the saver takes the window from the manager\n");
  window_manager_ = false;
  XUnmapWindow(watch_, window_);
  XReparentWindow(watch_, window_, root_, covering_.left, covering_.top);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  XChangeWindowAttributes(watch_, window_, CWOverrideRedirect, &attributes);
  XMoveResizeWindow(watch_, window_, covering_.left, covering_.top, width, height);
  XMapRaised(watch_, window_);
  return true;
}

bool WindowKeeper::lies_over_area(Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(watch_, window, &attributes) == 0) return false;
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(watch_, window, root_, 0, 0, &x, &y, &child);
  return x == covering_.left && y == covering_.top &&
         attributes.width == covering_.right - covering_.left &&
         attributes.height == covering_.bottom - covering_.top;
}

void WindowKeeper::keep_geometry() {
  // A manager's frame may keep the old size around a client it let grow: both count.
  if (lies_over_area(window_) && lies_over_area(top_level())) {
    geometry_misses_ = 0;
    return;
  }
  const unsigned width = static_cast<unsigned>(covering_.right - covering_.left);
  const unsigned height = static_cast<unsigned>(covering_.bottom - covering_.top);
  if (window_manager_ && geometry_misses_ >= managed_geometry_requests) {
    // Not taken now (the pointer's grab could not move), it is tried again at the next
    // miss.
    take_from_window_manager(width, height);
  } else {
    XMoveResizeWindow(watch_, window_, covering_.left, covering_.top, width, height);
  }
  ++geometry_misses_;
  next_geometry_ = Clock::now() + retry_interval;
}

void WindowKeeper::pointer_moved_by_server() {
  pointer_settled_ = NextRequest(input_);
  XNoOp(input_);
}

void WindowKeeper::account(Clock::time_point now) {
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

}  // namespace host::x11
