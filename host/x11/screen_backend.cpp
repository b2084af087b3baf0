#include "host/x11/screen_backend.h"

#include <algorithm>
#include <utility>

#include "host/pictures/desktop_picture.h"
#include "host/live/desktop_file.h"
#include "host/live/first_present.h"
#include "host/live/live_clock.h"
#include "host/live/live_figures.h"
#include "host/live/stop_signal.h"
#include "host/x11/connection_lost.h"
#include "host/x11/connection_wait.h"
#include "host/x11/monitor_list.h"
#include "host/x11/screen_window.h"
#include "host/x11/window_keeper.h"
#include "host/x11/window_presenter.h"
#include "host/x11/x11_keyboard.h"
#include "host/x11/ximage_pixels.h"
#include "platform/platform.h"

namespace host::x11 {

namespace {

using Clock = std::chrono::steady_clock;

// The counts of a run, for SPIEGELFLUG_STATS.
struct Figures {
  std::uint64_t presents = 0;
  std::uint64_t damaged_pixels = 0;
  std::uint64_t full_redraws = 0;
};

// The initial screen: in memory of the program's own until the framebuffer takes it, or
// in memory shared with the X server, where the framebuffer starts.
struct Picture {
  std::vector<std::uint32_t> own;
  std::shared_ptr<SharedMemory> shared;
  bool on_screen = false;  // a grab of what the screen shows where the window opens
};

// Whether a compositing manager runs on the display's screen: it shows a window from
// the window's own pixmap, which holds nothing until something is drawn into it.
bool compositing(Display* display) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
}

class ScreenBackend final : public win::Backend {
 public:
  ScreenBackend(Display* display, const win::PixelRect& area, bool managed, Picture picture,
                std::function<CoverStart()> on_window_open)
      : display_(display),
        area_(area),
        screen_{area.right - area.left, area.bottom - area.top},
        managed_(managed),
        picture_(std::move(picture)),
        first_present_(clock_, std::move(on_window_open)),
        keyboard_(std::in_place, display),
        stats_(live_figures_wanted()) {}

  ~ScreenBackend() override {
    if (stats_) print_stats();
    // The shared image goes with the presenter; a framebuffer still in it moves out.
    if (storage_ != nullptr && presenter_ && storage_->view().pixels == presenter_->memory()) {
      storage_->move_home();
    }
    // The grabs go first, then the window, so that the screen is free at once.
    keeper_.reset();
    presenter_.reset();
    keyboard_.reset();  // its input method lives on the connection
    window_.reset();
    XCloseDisplay(display_);
  }

  win::ScreenSize screen_size() const override { return screen_; }
  std::vector<std::uint32_t> take_initial_screen() override { return std::move(picture_.own); }
  win::LentPixels initial_screen_in_place() override {
    if (!picture_.shared) return {};
    return {picture_.shared->pixels(), screen_.width};
  }
  void share_screen(win::ScreenStorage* storage) override {
    storage_ = storage;
    move_into_picture();
  }

  std::uint32_t now_ms() override { return clock_.now_ms(); }
  std::int64_t calendar_seconds() override { return live::calendar_seconds(); }

  win::WaitOutcome wait_input(std::optional<std::uint32_t> deadline_ms,
                              win::InputEvent& out) override;
  bool wants_fills() const override { return true; }
  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage,
               std::span<const win::SolidFill> fills) override;

  void cursor_changed(const win::CursorState& cursor) override {
    pointer_visible_ = cursor.visible;
    if (window_) window_->show_pointer(cursor.visible);
  }
  void warp_cursor(int x, int y) override {
    if (window_) window_->warp_pointer(x, y);
  }
  bool stop_requested() override { return stop_signal() != 0 || end_requested(); }

 private:
  // A window that cannot open ends the run.
  void open_window(CoverStart covers);
  // The framebuffer moves into the image the window is shown from, unless it is there.
  void move_into_picture();
  void redraw_all();
  // Handles one event; true when it became `out`.
  bool take(XEvent& event, win::InputEvent& out);
  void print_stats();

  Display* display_;
  win::PixelRect area_;
  win::ScreenSize screen_;
  bool managed_;
  Picture picture_;
  live::LiveClock clock_;
  live::FirstPresent first_present_;
  std::optional<Keyboard> keyboard_;
  std::unique_ptr<ScreenWindow> window_;
  std::optional<WindowPresenter> presenter_;
  std::optional<WindowKeeper> keeper_;
  win::ScreenStorage* storage_ = nullptr;
  bool pointer_visible_ = false;
  // After an exposure, and for the first picture unless the window shows it already:
  // with no background it keeps the grab of the desktop that the framebuffer holds
  // (open_window says where it may not).
  bool redraw_pending_ = !picture_.on_screen;
  Clock::time_point last_restore_ = Clock::now();
  bool stats_;
  Figures figures_;
};

void ScreenBackend::open_window(CoverStart covers) {
  std::string error;
  window_ = ScreenWindow::open(display_, area_, managed_, error);
  if (!window_) throw win::RunInterrupted{win::RunResult::Ending::failed, error};
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window_->id(), &attributes);
  presenter_.emplace(display_, window_->id(), attributes, screen_, picture_.shared);
  if (!presenter_->usable()) {
    presenter_.reset();
    throw win::RunInterrupted{win::RunResult::Ending::failed,
                              "the display's visual has no fixed colours (only TrueColor and "
                              "DirectColor can be drawn)"};
  }
  // A window manager may place the window elsewhere first and then move it, taking
  // along what it showed there; a compositing manager shows it from a pixmap that starts
  // empty. Only a window of our own placing shows the desktop it was opened over.
  if (managed_ || compositing(display_)) redraw_pending_ = true;
  // The first present draws everything (or finds it there already); what the mapping
  // exposed needs no second time.
  XEvent exposure;
  while (XCheckTypedWindowEvent(display_, window_->id(), Expose, &exposure)) {
  }
  move_into_picture();
  keeper_.emplace(display_, display_, window_->id(), area_, managed_);
  keeper_->keep_covers(std::move(covers));
  keeper_->restore();
  last_restore_ = Clock::now();
  window_->show_pointer(pointer_visible_);
  // The window shows the framebuffer's first picture as it maps.
  if (!redraw_pending_) first_present_.note_present();
}

void ScreenBackend::move_into_picture() {
  if (storage_ == nullptr || !presenter_ || presenter_->memory() == nullptr) return;
  // Where the framebuffer started in the grab and the image was made over it, nothing
  // is copied.
  storage_->move_to(presenter_->memory(), presenter_->stride());
  if (picture_.shared && presenter_->memory() != picture_.shared->pixels()) picture_.shared.reset();
}

void ScreenBackend::redraw_all() {
  redraw_pending_ = false;
  // The picture is the framebuffer's; before it is shared there is nothing to show.
  if (storage_ == nullptr || !presenter_) return;
  const win::PixelRect all{0, 0, screen_.width, screen_.height};
  presenter_->put(storage_->view(), {&all, 1});
  ++figures_.full_redraws;
  first_present_.note_present();
}

void ScreenBackend::present(const win::PixelView& screen, std::span<const win::PixelRect> damage,
                            std::span<const win::SolidFill> fills) {
  const bool opening = !window_;
  first_present_.open([this](CoverStart covers) { open_window(std::move(covers)); });
  if (redraw_pending_) {
    redraw_pending_ = false;
    const win::PixelRect all{0, 0, screen_.width, screen_.height};
    presenter_->put(storage_ != nullptr ? storage_->view() : screen, {&all, 1});
    ++figures_.full_redraws;
  } else {
    // Opening the window may have moved the framebuffer into the window's image; the
    // view of it now has the fills drawn, which are sent all the same.
    const win::PixelView view = opening && storage_ != nullptr ? storage_->view() : screen;
    presenter_->present(view, damage, fills);
  }
  ++figures_.presents;
  for (const win::PixelRect& rect : damage) {
    figures_.damaged_pixels +=
        static_cast<std::uint64_t>(std::max(0, rect.right - rect.left)) *
        static_cast<std::uint64_t>(std::max(0, rect.bottom - rect.top));
  }
  first_present_.note_present();
}

bool ScreenBackend::take(XEvent& event, win::InputEvent& out) {
  // Reading the compose table takes milliseconds and memory that a run nobody types in
  // never needs: the first key pays for it.
  if (event.type == KeyPress || event.type == KeyRelease) keyboard_->open_input_method(window_->id());
  if (keyboard_->filter(event)) return false;
  keeper_->handle(event);
  switch (event.type) {
    case Expose:
      if (event.xexpose.window == window_->id()) redraw_pending_ = true;
      return false;
    case MappingNotify:
      XRefreshKeyboardMapping(&event.xmapping);
      return false;
    case KeyPress:
    case KeyRelease:
      if (std::optional<win::InputEvent> key = keyboard_->translate(event.xkey)) {
        out = *key;
        return true;
      }
      return false;
    case ButtonPress:
    case ButtonRelease: {
      out = {};
      switch (event.xbutton.button) {
        case Button1: out.button = win::MouseButton::left; break;
        case Button2: out.button = win::MouseButton::middle; break;
        case Button3: out.button = win::MouseButton::right; break;
        default: return false;  // the wheel
      }
      out.kind = event.type == ButtonPress ? win::InputEvent::Kind::button_down
                                           : win::InputEvent::Kind::button_up;
      out.modifiers = keyboard_->modifiers(event.xbutton.state);
      out.x = event.xbutton.x;
      out.y = event.xbutton.y;
      return true;
    }
    case MotionNotify:
      if (!keeper_->user_moved(event.xmotion)) return false;
      out = {};
      out.kind = win::InputEvent::Kind::mouse_move;
      out.x = event.xmotion.x;
      out.y = event.xmotion.y;
      return true;
    case ClientMessage:
      if (!window_->close_request(event)) return false;
      out = {};
      out.kind = win::InputEvent::Kind::close_request;
      return true;
    default:
      return false;
  }
}

win::WaitOutcome ScreenBackend::wait_input(std::optional<std::uint32_t> deadline_ms,
                                           win::InputEvent& out) {
  first_present_.open([this](CoverStart covers) { open_window(std::move(covers)); });
  bool readable = false;
  for (;;) {
    if (stop_requested()) {
      // Not `never`, which would read as a run that can receive nothing more: GetMessage
      // asks stop_requested() before it waits again, and ends the run.
      return win::WaitOutcome::deadline;
    }
    // The connection is read only when it has something, or when a wait is about to
    // block (what libxcb read ahead while it waited for a reply), so a tick that passes
    // quietly costs one wake-up and one read.
    if (readable) XEventsQueued(display_, QueuedAfterReading);
    while (XEventsQueued(display_, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (!take(event, out)) continue;
      // A stream of input must not hold up what the keeper has to put back.
      if (keeper_->work_due() &&
          Clock::now() - last_restore_ >= WindowKeeper::retry_interval) {
        keeper_->restore();
        last_restore_ = Clock::now();
      }
      return win::WaitOutcome::event;
    }
    if (keeper_->work_due()) {
      keeper_->restore();
      last_restore_ = Clock::now();
    }
    // A window that was exposed gets its picture back once the events of the burst are
    // through.
    if (redraw_pending_) redraw_all();
    int wait_ms = -1;
    if (deadline_ms) {
      const std::int32_t remaining = clock_.until(*deadline_ms);
      if (remaining <= 0) return win::WaitOutcome::deadline;
      wait_ms = remaining;
    }
    if (keeper_->work_due()) {
      const int retry_ms = static_cast<int>(WindowKeeper::retry_interval.count());
      wait_ms = wait_ms < 0 ? retry_ms : std::min(wait_ms, retry_ms);
    }
    if (XEventsQueued(display_, QueuedAfterReading) > 0) {
      readable = false;
      continue;
    }
    Display* const displays[] = {display_};
    readable = wait_readable(displays, wait_ms)[0];
  }
}

void ScreenBackend::print_stats() {
  LiveFigures figures;
  first_present_.fill(figures);
  figures.presents = figures_.presents;
  // The damage goes from the framebuffer itself, so nothing counts what changed in it.
  figures.damaged_bytes = figures.window_bytes = figures_.damaged_pixels * 4;
  figures.full_redraws = figures_.full_redraws;
  figures.full_redraw_bytes = figures_.full_redraws * 4 * static_cast<std::uint64_t>(screen_.width) *
                              static_cast<std::uint64_t>(screen_.height);
  figures.screen = screen_;
  print_live_figures(figures);
}

// The primary monitor, else the first, else the whole root window.
win::PixelRect primary_area(Display* display, const std::vector<monitors::Monitor>& known) {
  for (const monitors::Monitor& monitor : known) {
    if (monitor.primary) return monitor.area;
  }
  if (!known.empty()) return known.front().area;
  const int screen = DefaultScreen(display);
  return {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

// Whether `area` is exactly one monitor's, which a window manager may show full screen.
bool one_monitor(Display* display, const std::vector<monitors::Monitor>& known,
                 const win::PixelRect& area) {
  if (known.empty()) return area == primary_area(display, known);
  return std::any_of(known.begin(), known.end(),
                     [&](const monitors::Monitor& monitor) { return monitor.area == area; });
}

std::optional<Picture> initial_picture(Display* display, const win::PixelRect& area,
                                       const std::string& desktop_file, std::string& error) {
  const win::ScreenSize screen{area.right - area.left, area.bottom - area.top};
  if (!desktop_file.empty()) {
    std::optional<std::vector<std::uint32_t>> picture = live::load_desktop_file(desktop_file, screen, error);
    if (!picture) return std::nullopt;
    return Picture{std::move(*picture), nullptr};
  }
  const int number = DefaultScreen(display);
  const Window root = RootWindow(display, number);
  Visual* visual = DefaultVisual(display, number);
  if (std::shared_ptr<SharedMemory> shared = read_drawable_shared(display, root, visual, area)) {
    return Picture{{}, std::move(shared), true};
  }
  if (std::optional<std::vector<std::uint32_t>> own = read_drawable(display, root, visual, area)) {
    return Picture{std::move(*own), nullptr, true};
  }
  return Picture{builtin_desktop(screen), nullptr};
}

}  // namespace

std::unique_ptr<win::Backend> make_screen_backend(const ScreenRequest& request,
                                                  std::string& error) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    error = "cannot open the X display (DISPLAY names none that answers)";
    return nullptr;
  }
  end_run_when_connection_lost();
  const std::vector<monitors::Monitor> known = list_monitors(display);
  const win::PixelRect area = request.area ? *request.area : primary_area(display, known);
  if (area.right <= area.left || area.bottom <= area.top) {
    error = "the X display has no area to cover";
    XCloseDisplay(display);
    return nullptr;
  }
  std::optional<Picture> picture = initial_picture(display, area, request.desktop_file, error);
  if (!picture) {
    XCloseDisplay(display);
    return nullptr;
  }
  // An area of several monitors is one that no window manager may keep to one monitor.
  const bool managed = one_monitor(display, known, area) && window_manager_runs(display);
  return std::make_unique<ScreenBackend>(display, area, managed, std::move(*picture),
                                         request.on_window_open);
}

}  // namespace host::x11
