// The live backend: SDL2 on the primary display.
//
// Implements: screen size (the display's, or --screen shown scaled), the initial screen
// (see initial_picture.h, taken before any window of ours exists), the real clock,
// blocking waits for input with SDL_WaitEventTimeout (no polling loop; on X11 at full
// screen the window's guard waits, x11_guard.h), keyboard and mouse input
// (sdl_input.cpp), the window manager's close request, SIGINT and SIGTERM as a request
// to stop (SDL turns them into SDL_QUIT, which wakes the wait), the pointer's
// visibility and warping, presenting damage (sdl_presenter.cpp), the SPIEGELFLUG_STATS=1
// figures on stderr at the end.
// Does not implement: activation changes of other programs' windows (the platform has
// no input event for them), more than one display (the run covers one display, or one
// area of the desktop that the host names; host/monitors/monitor_cover.h covers the others).
// The window opens at the first present or wait, not earlier: a saver that ends at once
// (another copy runs) shows nothing.
#include "host/sdl/sdl_backend.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/live/first_present.h"
#include "host/live/live_clock.h"
#include "host/live/live_figures.h"
#include "host/sdl/initial_picture.h"
#include "host/sdl/sdl_input.h"
#include "host/sdl/sdl_presenter.h"
#include "host/sdl/sdl_window.h"
#include "host/live/stop_signal.h"
#include "host/x11/shared_memory.h"
#include "platform/platform.h"

namespace host {

namespace {

using namespace host::sdl;

bool is_size_event(const SDL_Event& event) {
  return event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_RESIZED ||
                                           event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED);
}

// True when `event`, or one waiting behind it, tells of a new window size.
bool size_event_seen(const SDL_Event& event) {
  if (is_size_event(event)) return true;
  SDL_Event waiting[32];
  const int count =
      SDL_PeepEvents(waiting, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  // More than were looked at, or no answer: take it as a change.
  if (count < 0 || count == 32) return true;
  return std::any_of(waiting, waiting + count, is_size_event);
}

class SdlBackend final : public win::Backend {
 public:
  SdlBackend(WindowMode mode, win::ScreenSize screen, SDL_Rect display, ScreenPixels picture,
             std::function<CoverStart()> on_window_open)
      : first_present_(clock_, std::move(on_window_open)),
        mode_(mode),
        screen_(screen),
        display_(display),
        picture_(std::move(picture)),
        presenter_(screen, live_figures_wanted() ? CountChanges::yes : CountChanges::no,
                   picture_.shared),
        stats_(live_figures_wanted()) {}

  ~SdlBackend() override {
    if (stats_) print_stats();
    // The window's memory goes with the window; a framebuffer still in it must move out
    // first.
    presenter_.detach();
    // The window goes first: it gives back the grabs and the pointer.
    window_.reset();
    SDL_Quit();
  }

  win::ScreenSize screen_size() const override { return screen_; }

  std::vector<std::uint32_t> take_initial_screen() override { return std::move(picture_.own); }

  win::LentPixels initial_screen_in_place() override {
    if (!picture_.shared) return {};
    return {picture_.shared->pixels(), screen_.width};
  }

  void share_screen(win::ScreenStorage* storage) override { presenter_.share(storage); }

  std::uint32_t now_ms() override { return clock_.now_ms(); }

  std::int64_t calendar_seconds() override { return live::calendar_seconds(); }

  win::WaitOutcome wait_input(std::optional<std::uint32_t> deadline_ms,
                              win::InputEvent& out) override;

  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage,
               std::span<const win::SolidFill>) override {
    first_present_.open([this](CoverStart covers) { open_window(std::move(covers)); });
    presenter_.present(screen, damage);
    first_present_.note_present();
  }

  void cursor_changed(const win::CursorState& cursor) override {
    pointer_visible_ = cursor.visible;
    if (window_) window_->show_pointer(cursor.visible);
  }

  void warp_cursor(int x, int y) override {
    if (!window_) return;
    presenter_.viewport().to_window(x, y);
    window_->warp_pointer(x, y);
  }

  // The signal too, so that a wait outside wait_input (for a lock) sees it at once.
  bool stop_requested() override { return stop_ || stop_signal() != 0 || end_requested(); }

 private:
  // A window that cannot open ends the run.
  void open_window(CoverStart covers);
  // The next SDL event (1), or 0 after timeout_ms; the window's guard, if any, waits.
  int next_event(SDL_Event& event, std::optional<int> timeout_ms);
  // Handles one SDL event; true when it became `out`.
  bool take_event(const SDL_Event& event, win::InputEvent& out);
  void print_stats();

  // SDL's own ticks, so that a wait of SDL_WaitEventTimeout ends exactly at a deadline
  // of this clock and never a millisecond before it (which would cost a second wait).
  live::LiveClock clock_{[] { return static_cast<std::uint64_t>(SDL_GetTicks64()); }};
  live::FirstPresent first_present_;
  WindowMode mode_;
  win::ScreenSize screen_;
  SDL_Rect display_;
  // The initial screen: in memory of its own until the framebuffer takes it, or in
  // memory shared with the X server, which the framebuffer starts in.
  ScreenPixels picture_;
  Presenter presenter_;
  std::unique_ptr<SdlWindow> window_;
  bool pointer_visible_ = false;
  bool stop_ = false;
  bool stats_;
};

void SdlBackend::open_window(CoverStart covers) {
  std::string error;
  window_ = SdlWindow::open(mode_, screen_, display_, error);
  if (!window_) {
    // present() and wait_input() run inside GetMessage, which ends the run this way.
    throw win::RunInterrupted{win::RunResult::Ending::failed, error};
  }
  if (InputGuard* guard = window_->guard()) guard->keep_covers(std::move(covers));
  window_->show_pointer(pointer_visible_);
  presenter_.attach(window_->get());
}

int SdlBackend::next_event(SDL_Event& event, std::optional<int> timeout_ms) {
  if (InputGuard* guard = window_->guard()) return guard->wait_event(event, timeout_ms);
  if (!timeout_ms) return SDL_WaitEvent(&event);
  return *timeout_ms == 0 ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, *timeout_ms);
}

bool SdlBackend::take_event(const SDL_Event& event, win::InputEvent& out) {
  switch (event.type) {
    case SDL_QUIT:
      stop_ = true;
      return false;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != window_->id()) return false;
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out = {};
          out.kind = win::InputEvent::Kind::close_request;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_SHOWN:
          // Drawn once the events of this burst are through (see wait_input).
          presenter_.window_changed();
          return false;
        default:
          return false;
      }
    case SDL_KEYDOWN: {
      // SDL reports the text that a key types as an event of its own, right behind the
      // key's; it belongs to this key press.
      std::string text;
      SDL_Event next;
      if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
          next.type == SDL_TEXTINPUT &&
          SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
        text = next.text.text;
      }
      std::optional<win::InputEvent> key = translate(event, presenter_.viewport(), text);
      if (!key) return false;
      out = *key;
      return true;
    }
    default: {
      if (std::optional<win::InputEvent> input = translate(event, presenter_.viewport(), {})) {
        out = *input;
        return true;
      }
      return false;
    }
  }
}

win::WaitOutcome SdlBackend::wait_input(std::optional<std::uint32_t> deadline_ms,
                                        win::InputEvent& out) {
  // Input needs the window; waiting without one could not even see a signal promptly.
  first_present_.open([this](CoverStart covers) { open_window(std::move(covers)); });
  for (;;) {
    if (stop_) {
      // Not `never`, which would read as a run that can receive nothing more: GetMessage
      // asks stop_requested() before it waits again, and ends the run.
      return win::WaitOutcome::deadline;
    }
    // A window that was shown, exposed or resized gets its picture back before the
    // wait, and only once however many such events came together.
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && presenter_.redraw_if_pending()) {
      first_present_.note_present();  // the first frame may be the screen as the window opened
    }
    SDL_Event event;
    int got = 0;
    if (!deadline_ms) {
      got = next_event(event, std::nullopt);
      if (got == 0) return win::WaitOutcome::never;  // the display is gone
    } else {
      got = next_event(event, std::max<std::int32_t>(clock_.until(*deadline_ms), 0));
      if (got == 0) {
        // On the same clock the wait ends at the deadline, so a tick is one wake-up; a
        // wait that still ends early waits out the rest in the next round.
        if (clock_.until(*deadline_ms) <= 0) return win::WaitOutcome::deadline;
        continue;
      }
    }
    // SDL gives up the window's surface when it learns, reading the display's events as
    // it just did, that the window changed size; the framebuffer must leave it before
    // anything asks SDL for the surface again. The size may have changed back already
    // (the guard undoes another client's resize), so the event decides, not the size.
    if (size_event_seen(event)) presenter_.release_surface();
    if (take_event(event, out)) return win::WaitOutcome::event;
  }
}

void SdlBackend::print_stats() {
  const PresentStats& stats = presenter_.stats();
  LiveFigures figures;
  first_present_.fill(figures);
  figures.presents = stats.presents;
  figures.damaged_bytes = stats.damaged_pixels * 4;
  if (stats.changes_counted) figures.changed_bytes = stats.changed_pixels * 4;
  figures.window_bytes = stats.window_pixels * 4;
  figures.full_redraws = stats.full_redraws;
  figures.full_redraw_bytes = stats.full_redraw_pixels * 4;
  figures.screen = screen_;
  print_live_figures(figures);
}

// Hints that must be set before the video subsystem starts.
void set_hints() {
  // Draw the window surface straight to the X server, changed rectangles only; SDL's
  // default would draw each update as a whole GPU frame.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A full-screen saver that loses the focus to a notification must stay up.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Closing the window is the program's business (it swallows SC_CLOSE), so a close
  // request must not turn into a quit; SDL_QUIT then only comes from SIGINT and SIGTERM.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The click that activates the window is a click for the program too.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Blanking and power saving of the monitor stay the system's decision.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

// SDL's video start asks for the D-Bus session bus (input methods). Where the user has
// none (DBUS_SESSION_BUS_ADDRESS unset and no $XDG_RUNTIME_DIR/bus, the places libdbus
// looks), libdbus forks dbus-launch to start a bus for this display: milliseconds before
// the first frame, and a bus daemon left behind by a short saver run. While this lives,
// the address names no transport, so the lookup fails at once and SDL, which does not
// ask again, uses no D-Bus service; an input method over D-Bus needs a session bus of
// the user's anyway. A bus the user has is left alone, and the programs this one starts
// later see the environment as it was.
class NoBusAutolaunch {
 public:
  NoBusAutolaunch() {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
      struct stat bus {};
      if (stat((std::string(runtime) + "/bus").c_str(), &bus) == 0) return;
    }
    set_ = setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0) == 0;
  }
  ~NoBusAutolaunch() {
    if (set_) unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  NoBusAutolaunch(const NoBusAutolaunch&) = delete;
  NoBusAutolaunch& operator=(const NoBusAutolaunch&) = delete;

 private:
  bool set_ = false;
};

bool start_video() {
  const NoBusAutolaunch no_autolaunch;
  return SDL_Init(SDL_INIT_VIDEO) == 0;
}


win::PixelRect corners(const SDL_Rect& rect) { return {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h}; }

}  // namespace

std::unique_ptr<win::Backend> open_sdl_backend(const SdlOptions& options, std::string& error) {
  // The grab of a known area starts at once and runs while SDL starts: at 3840x2160 it
  // is most of the time before the first frame. Should SDL pick no X11 display, or
  // another area, it goes unused.
  std::unique_ptr<RootWindowGrab> early_grab;
  const char* x_display = std::getenv("DISPLAY");
  if (options.desktop_file.empty() && options.area && !options.window && x_display != nullptr &&
      *x_display != '\0') {
    early_grab = RootWindowGrab::start(*options.area);
  }
  set_hints();
  if (!start_video()) {
    error = SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // With no display to reach, SDL falls back to drivers that show nothing (offscreen,
  // dummy); a saver that nobody can see or stop must not start. Asked for by name in
  // SDL_VIDEODRIVER, they are the user's choice.
  const bool invisible = driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
                         std::strcmp(driver, "dummy") == 0;
  if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    error = "no display could be opened (DISPLAY or WAYLAND_DISPLAY names none that answers)";
    SDL_Quit();
    return nullptr;
  }
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(0, &display) != 0 || display.w <= 0 || display.h <= 0) {
    error = std::string("no display to show the screen on: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  WindowMode mode = !options.window         ? WindowMode::full_screen
                    : options.display_scale ? WindowMode::window_at_display_scale
                                            : WindowMode::window;
  if (options.area && !options.window) {
    const SDL_Rect wanted{options.area->left, options.area->top,
                          options.area->right - options.area->left,
                          options.area->bottom - options.area->top};
    mode = WindowMode::covering;
    display = wanted;
    for (int index = 0; index < SDL_GetNumVideoDisplays(); ++index) {
      SDL_Rect bounds{};
      if (SDL_GetDisplayBounds(index, &bounds) == 0 && SDL_RectEquals(&bounds, &wanted)) {
        mode = WindowMode::full_screen;
        break;
      }
    }
  }
  const win::ScreenSize screen = options.screen.value_or(win::ScreenSize{display.w, display.h});
  std::unique_ptr<RootWindowGrab> grab;
  if (options.desktop_file.empty() && driver != nullptr && std::strcmp(driver, "x11") == 0) {
    grab = early_grab && early_grab->area() == corners(display)
               ? std::move(early_grab)
               : RootWindowGrab::start(corners(display));
  }
  early_grab.reset();
  std::optional<ScreenPixels> picture =
      initial_picture(options.desktop_file, screen, std::move(grab), error);
  if (!picture) {
    SDL_Quit();
    return nullptr;
  }
  return std::make_unique<SdlBackend>(mode, screen, display, std::move(*picture),
                                      options.on_window_open);
}

}  // namespace host
