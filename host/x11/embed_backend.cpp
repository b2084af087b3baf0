#include "host/x11/embed_backend.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "host/pictures/desktop_picture.h"
#include "host/live/desktop_file.h"
#include "host/live/live_clock.h"
#include "host/live/signal_wait.h"
#include "host/monitors/saver_group.h"
#include "host/live/stop_signal.h"
#include "host/frameworks/window_id.h"
#include "host/x11/screenshot.h"
#include "host/x11/send_requests.h"
#include "host/x11/window_identity.h"
#include "host/x11/window_presenter.h"

namespace host::x11 {

namespace {

constexpr const char* window_title = "Spiegelflug";

// Errors about the target window (it was destroyed while a request to it was on the way)
// mean that it went; Xlib's default would end the process with status 1.
Window watched_window = None;
bool window_lost = false;
int note_x_error(Display*, XErrorEvent* error) {
  if ((error->error_code == BadWindow || error->error_code == BadDrawable ||
       error->error_code == BadMatch) &&
      error->resourceid == watched_window) {
    window_lost = true;
  }
  return 0;
}

std::optional<unsigned long> chosen_window(const EmbedRequest& request, Display* display,
                                           std::string& error) {
  if (request.window_id) return request.window_id;
  if (request.named_window.empty()) return RootWindow(display, DefaultScreen(display));
  std::optional<unsigned long> id = parse_window_id(request.named_window);
  if (!id) {
    error = "--root: XSCREENSAVER_WINDOW is not a window id (decimal, or hexadecimal after 0x)";
  }
  return id;
}

Window open_preview(Display* display, win::ScreenSize size, Atom& delete_window) {
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(
      display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(size.width),
      static_cast<unsigned>(size.height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
  name_window(display, window, window_title);
  // A preview keeps its size: each new size would start the saver anew.
  XSizeHints* hints = XAllocSizeHints();
  if (hints != nullptr) {
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = size.width;
    hints->min_height = hints->max_height = size.height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
  }
  delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &delete_window, 1);
  XMapWindow(display, window);
  return window;
}

}  // namespace

struct EmbedBackend::State {
  EmbedTarget& target;
  WindowPresenter presenter;
  std::vector<std::uint32_t> initial;  // until the framebuffer takes it
  live::LiveClock clock;
  bool stop = false;
};

std::unique_ptr<EmbedTarget> EmbedTarget::open(const EmbedRequest& request, std::string& error) {
  std::unique_ptr<EmbedTarget> target(new EmbedTarget());
  target->desktop_file_ = request.desktop_file;
  target->started_report_ = request.started_report;
  target->display_ = XOpenDisplay(nullptr);
  if (target->display_ == nullptr) {
    error = "cannot open the X display (DISPLAY names none that answers)";
    return nullptr;
  }
  Display* display = target->display_;
  XSetErrorHandler(note_x_error);
  if (request.preview) {
    target->window_ = open_preview(display, request.preview_size, target->delete_window_);
    target->own_window_ = true;
  } else {
    const std::optional<unsigned long> id = chosen_window(request, display, error);
    if (!id) return nullptr;
    target->window_ = *id;
  }
  watched_window = target->window_;
  window_lost = false;
  XWindowAttributes attributes{};
  // The events come to this client beside any other that watches the window; none of
  // them is one that only a single client may select.
  XSelectInput(display, target->window_, StructureNotifyMask | ExposureMask);
  const bool exists = XGetWindowAttributes(display, target->window_, &attributes) != 0;
  XSync(display, False);
  if (!exists || window_lost) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", target->window_);
    error = std::string("there is no window ") + id + " on the display";
    return nullptr;
  }
  // The stop signals stay blocked but in the wait, and so across a start anew.
  install_stop_signals();
  live::block_stop_signals();
  return target;
}

EmbedTarget::~EmbedTarget() {
  if (started_report_ >= 0) ::close(started_report_);
  if (display_ == nullptr) return;
  if (own_window_) XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

std::string EmbedTarget::instance_key() const {
  char id[32];
  std::snprintf(id, sizeof id, "-0x%lx", window_);
  return "x11-" + std::string(DisplayString(display_)) + id;
}

std::unique_ptr<EmbedBackend> EmbedTarget::start(std::string& error) {
  XWindowAttributes attributes{};
  if (ended_ || XGetWindowAttributes(display_, window_, &attributes) == 0 || window_lost) {
    ended_ = true;
    error = "the window is gone";
    return nullptr;
  }
  const win::ScreenSize size{std::min(attributes.width, 32767), std::min(attributes.height, 32767)};
  auto state = std::unique_ptr<EmbedBackend::State>(
      new EmbedBackend::State{*this, WindowPresenter(display_, window_, attributes, size), {}, live::LiveClock(), false});
  if (!state->presenter.usable()) {
    error = "the window's visual has no fixed colours (only TrueColor and DirectColor can be drawn)";
    return nullptr;
  }
  if (!desktop_file_.empty()) {
    std::optional<std::vector<std::uint32_t>> picture = live::load_desktop_file(desktop_file_, size, error);
    if (!picture) return nullptr;
    state->initial = std::move(*picture);
  } else if (std::optional<std::vector<std::uint32_t>> shot =
                 framework_screenshot(display_, window_, size)) {
    state->initial = std::move(*shot);
  } else {
    state->initial = builtin_desktop(size);
  }
  std::unique_ptr<EmbedBackend> backend(new EmbedBackend(std::move(state)));
  backend->screen_ = size;
  return backend;
}

EmbedBackend::EmbedBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

EmbedBackend::~EmbedBackend() {
  // The shared image goes with the presenter; a framebuffer still in it moves out first.
  if (storage_ != nullptr && storage_->view().pixels == state_->presenter.memory()) {
    storage_->move_home();
  }
}

void EmbedBackend::share_screen(win::ScreenStorage* storage) {
  storage_ = storage;
  // Living in the image that the server reads, the framebuffer is presented without a
  // copy. Moving in copies the picture; the window shows it at the first present.
  if (storage_ != nullptr && state_->presenter.memory() != nullptr) {
    storage_->move_to(state_->presenter.memory(), state_->presenter.stride());
  }
}

std::vector<std::uint32_t> EmbedBackend::take_initial_screen() {
  return std::move(state_->initial);
}

std::uint32_t EmbedBackend::now_ms() { return state_->clock.now_ms(); }

std::int64_t EmbedBackend::calendar_seconds() { return live::calendar_seconds(); }

bool EmbedBackend::resized() const { return resized_ && stop_signal() == 0; }

bool EmbedBackend::stop_requested() {
  return state_->stop || stop_signal() != 0 || window_lost;
}

void EmbedBackend::take_events() {
  EmbedTarget& target = state_->target;
  Display* display = target.display_;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case Expose:
        if (event.xexpose.window == target.window_) redraw_pending_ = true;
        break;
      case ConfigureNotify:
        if (event.xconfigure.window == target.window_ &&
            (event.xconfigure.width != screen_.width || event.xconfigure.height != screen_.height)) {
          resized_ = true;
          state_->stop = true;
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == target.window_) {
          target.ended_ = true;
          state_->stop = true;
        }
        break;
      case ClientMessage:
        if (target.own_window_ && static_cast<Atom>(event.xclient.data.l[0]) == target.delete_window_) {
          target.ended_ = true;
          state_->stop = true;
        }
        break;
      default:
        break;
    }
  }
  if (window_lost) target.ended_ = true;
}

void EmbedBackend::redraw_all() {
  redraw_pending_ = false;
  // The picture is the framebuffer's from the start; before it exists and after it went
  // there is nothing of ours to show.
  if (storage_ == nullptr) return;
  const win::PixelRect all{0, 0, screen_.width, screen_.height};
  state_->presenter.put(storage_->view(), {&all, 1});
  report_shown();
}

win::WaitOutcome EmbedBackend::wait_input(std::optional<std::uint32_t> deadline_ms,
                                          win::InputEvent&) {
  Display* display = state_->target.display_;
  // The connection is read only when it has something: a tick that passes quietly costs
  // one wake-up and one read. What Xlib holds already would not make the socket readable.
  bool readable = XEventsQueued(display, QueuedAlready) > 0;
  for (;;) {
    if (readable) take_events();
    // Not `never`: GetMessage asks stop_requested() before it waits again.
    if (stop_requested()) return win::WaitOutcome::deadline;
    if (redraw_pending_) redraw_all();
    send_requests(display);
    int wait_ms = -1;
    if (deadline_ms) {
      wait_ms = state_->clock.until(*deadline_ms);
      if (wait_ms <= 0) return win::WaitOutcome::deadline;
    }
    // libxcb reads ahead while it writes or waits for a reply, and the events it read so
    // lie in its queue with the socket no longer readable: taken in before the wait.
    if (XEventsQueued(display, QueuedAfterReading) > 0) {
      readable = true;
      continue;
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    const live::Waited waited = live::wait_for({&connection, 1}, wait_ms);
    if (waited == live::Waited::failed ||
        (waited == live::Waited::ready && (connection.revents & (POLLHUP | POLLERR)) != 0)) {
      // The display is gone: nothing is left to draw into.
      state_->stop = true;
      state_->target.ended_ = true;
    }
    readable = waited == live::Waited::ready && !state_->stop;
  }
}

void EmbedBackend::present(const win::PixelView& screen, std::span<const win::PixelRect> damage,
                           std::span<const win::SolidFill> fills) {
  if (window_lost) return;
  if (redraw_pending_) {
    redraw_all();
    return;
  }
  state_->presenter.present(screen, damage, fills);
}

void EmbedBackend::report_shown() {
  if (state_->target.started_report_ < 0) return;
  // Shown once the server has drawn it.
  XSync(state_->target.display_, False);
  monitors::SaverGroup::report_started(state_->target.started_report_);
}

}  // namespace host::x11
