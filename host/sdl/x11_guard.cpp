// Implements: the guard of x11_guard.h on an Xlib connection of its own, through the
// window keeper (host/x11/window_keeper.h) on both connections. SDL's connection stops
// hearing of focus changes once the window has the focus, since SDL drops the grabs at
// each one. The SDL wait becomes a poll() on both connections, and a connection is read
// only once poll() finds it readable, Xlib or SDL hold events already, or a wait is
// about to block (what libxcb read ahead), so a quiet tick costs one wake-up and one
// read a connection; while something is lost the keeper tries again every
// retry_interval.
#include "host/sdl/x11_guard.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <utility>

#include "host/live/stop_signal.h"
#include "host/x11/connection_lost.h"
#include "host/x11/connection_wait.h"
#include "host/x11/window_keeper.h"

namespace host::sdl {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using x11::WindowKeeper;

// What a wait found to read.
struct Readable {
  bool sdl = false;
  bool own = false;
};

class X11Guard final : public InputGuard {
 public:
  X11Guard(Display* own, Display* sdl, Window window, const SDL_Rect& covering,
           bool window_manager)
      : own_(own),
        sdl_(sdl),
        window_(window),
        keeper_(std::in_place, own, sdl, window,
                win::PixelRect{covering.x, covering.y, covering.x + covering.w,
                               covering.y + covering.h},
                window_manager) {}
  ~X11Guard() override {
    // The errors of what the keeper asked for last still go to its handler.
    XSync(own_, False);
    keeper_.reset();
    XCloseDisplay(own_);
  }
  X11Guard(const X11Guard&) = delete;
  X11Guard& operator=(const X11Guard&) = delete;

  int wait_event(SDL_Event& event, std::optional<int> timeout_ms) override;
  void keep_covers(CoverStart covers) override { keeper_->keep_covers(std::move(covers)); }
  // Lets SDL see the window focused once, then no focus change any more.
  void silence_sdl_focus(SDL_Window* window);

 private:
  // Hands the guard connection's events to the keeper and lets it put back what is
  // lost or due.
  void restore();
  Readable block(int timeout_ms) {
    const std::array<Display*, 2> displays{sdl_, own_};
    const auto readable = x11::wait_readable(displays, timeout_ms);
    return {readable[0], readable[1]};
  }

  Display* own_;
  Display* sdl_;
  Window window_;
  std::optional<WindowKeeper> keeper_;
  bool signal_seen_ = false;  // SDL has been pumped since the stop signal came
};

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
      if (keeper_->work_due()) {
        const int retry_ms = static_cast<int>(WindowKeeper::retry_interval.count());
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
    if (readable.own || keeper_->work_due()) restore();
    if (readable.sdl) {
      signal_seen_ = stop_signal() != 0;
      if (SDL_PollEvent(&event) == 1) {
        // Whatever SDL does to its connection's grabs (which are the guard's), it does
        // while it handles a change of the window, which it tells of by a window event.
        if (event.type == SDL_WINDOWEVENT) {
          keeper_->grabs_uncertain();
          restore();
        }
        return 1;
      }
    }
    if (timeout_ms && Clock::now() - start >= milliseconds(*timeout_ms)) return 0;
  }
}

void X11Guard::restore() {
  while (XPending(own_) > 0) {
    XEvent event;
    XNextEvent(own_, &event);
    keeper_->handle(event);
  }
  keeper_->restore();
}

}  // namespace

std::unique_ptr<InputGuard> start_x11_guard(SDL_Window* window, const SDL_Rect& covering,
                                            bool window_manager) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* own = XOpenDisplay(DisplayString(info.info.x11.display));
  if (own == nullptr) return nullptr;
  x11::end_run_when_connection_lost();
  auto guard = std::make_unique<X11Guard>(own, info.info.x11.display, info.info.x11.window,
                                          covering, window_manager);
  guard->silence_sdl_focus(window);
  return guard;
}

}  // namespace host::sdl
