// The Wayland backend: the compositor's primary output.
//
// Implements: screen size (the output's pixels), the initial screen (the --desktop
// file, else a copy of the output through screencopy, taken before any surface of ours
// exists, else the built-in desktop), the real clock, waits for input that poll the
// compositor's connection and the signal pipe until the deadline (no polling loop),
// keyboard and pointer input (wayland_input.cpp), the covering surface and its
// protection (wayland_surface.cpp; with the layer shell, an input inhibitor sends all
// of the seat's input to the saver while it runs, as a grab does on X11), presenting
// damage (wayland_presenter.cpp), SIGINT and SIGTERM as a request to stop, the
// SPIEGELFLUG_STATS=1 figures on stderr at the end.
// Does not implement: warping the pointer (Wayland lets no client do it), --window and
// --screen (host/run.cpp refuses them here), outputs added while it runs.
// The surface opens at the first present or wait, not earlier: a saver that ends at
// once (another copy runs) shows nothing.
#include "host/wayland/wayland_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>
#include <vector>

#include "host/desktop_picture.h"
#include "host/png_io.h"
#include "host/stop_signal.h"
#include "host/wayland/screencopy.h"
#include "host/wayland/signal_pipe.h"
#include "host/wayland/wayland_display.h"
#include "host/wayland/wayland_input.h"
#include "host/wayland/wayland_presenter.h"
#include "host/wayland/wayland_surface.h"
#include "platform/platform.h"
#include "wlr-input-inhibitor-unstable-v1-client.h"

namespace host {

namespace {

using namespace host::wayland;

// How long the compositor may take to answer the first configure or a screencopy.
constexpr int compositor_answer_ms = 2000;

bool stats_wanted() {
  const char* value = std::getenv("SPIEGELFLUG_STATS");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

class WaylandBackend final : public win::Backend {
 public:
  WaylandBackend(std::unique_ptr<Display> display, const Output& output,
                 std::vector<std::uint32_t> picture, std::chrono::steady_clock::time_point start)
      : display_(std::move(display)),
        output_(output),
        screen_{output.width(), output.height()},
        presenter_(screen_, std::move(picture)),
        seat_(*display_, queue_),
        start_(start),
        stats_(stats_wanted()) {}

  ~WaylandBackend() override {
    if (stats_) print_stats();
    if (inhibitor_ != nullptr) zwlr_input_inhibitor_v1_destroy(inhibitor_);
    // The seat's and the presenter's objects go before the surface and the connection.
  }

  win::ScreenSize screen_size() const override { return screen_; }

  std::vector<std::uint32_t> take_initial_screen() override {
    return presenter_.take_initial_picture();
  }

  void share_screen(win::ScreenStorage* storage) override { presenter_.share(storage); }

  std::uint32_t now_ms() override {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }

  std::int64_t calendar_seconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }

  win::WaitOutcome wait_input(std::optional<std::uint32_t> deadline_ms,
                              win::InputEvent& out) override;

  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage) override {
    open_surface();
    presenter_.present(screen, damage);
  }

  void cursor_changed(const win::CursorState& cursor) override { seat_.show_pointer(cursor.visible); }

  // Wayland lets no client move the pointer.
  void warp_cursor(int, int) override {}

  // The signal too, so that a wait outside wait_input (for a lock) sees it at once.
  bool stop_requested() override { return stop_ || stop_signal() != 0; }

 private:
  // Opens and maps the surface if it is not open yet; a surface that cannot open ends
  // the run.
  void open_surface();
  [[noreturn]] void fail(const std::string& message) {
    // present() and wait_input() run inside GetMessage, which ends the run this way.
    throw win::RunInterrupted{win::RunResult::Ending::failed, message};
  }
  void print_stats();

  std::unique_ptr<Display> display_;
  const Output& output_;
  win::ScreenSize screen_;
  std::deque<win::InputEvent> queue_;
  Presenter presenter_;
  Seat seat_;
  std::unique_ptr<CoverSurface> surface_;
  zwlr_input_inhibitor_v1* inhibitor_ = nullptr;
  bool stop_ = false;
  std::chrono::steady_clock::time_point start_;
  bool stats_;
  std::optional<std::uint32_t> first_frame_ms_;
};

void WaylandBackend::open_surface() {
  if (surface_) return;
  std::string error;
  surface_ = CoverSurface::open(*display_, output_, KeyboardFocus::owned, error);
  if (!surface_) fail(error);
  if (!display_->dispatch_until([this] { return surface_->configured() || surface_->closed(); },
                                compositor_answer_ms) ||
      surface_->closed()) {
    fail("the Wayland compositor did not give the saver's surface a place");
  }
  seat_.add_surface(surface_->get(), 0, 0, surface_->buffer_scale());
  if (surface_->role() == SurfaceRole::overlay_layer && display_->inhibit_manager() != nullptr) {
    // The saver owns the seat while it runs: no other client, and none of the
    // compositor's shortcuts, sees a key or the pointer.
    inhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(display_->inhibit_manager());
  }
  if (!presenter_.attach(surface_->get(), display_->shm(), error)) fail(error);
  wl_display_flush(display_->get());
  first_frame_ms_ = now_ms();
}

win::WaitOutcome WaylandBackend::wait_input(std::optional<std::uint32_t> deadline_ms,
                                            win::InputEvent& out) {
  // Input needs the surface.
  open_surface();
  for (;;) {
    if (surface_->closed()) stop_ = true;
    if (surface_->take_close_request()) {
      out = {};
      out.kind = win::InputEvent::Kind::close_request;
      queue_.push_back(out);
    }
    if (stop_) {
      // Not `never`, which would read as a run that can receive nothing more: GetMessage
      // asks stop_requested() before it waits again, and ends the run.
      return win::WaitOutcome::deadline;
    }
    presenter_.commit_pending();
    const bool input = !queue_.empty();
    std::int32_t remaining = -1;
    if (deadline_ms) remaining = static_cast<std::int32_t>(*deadline_ms - now_ms());
    if (input || (deadline_ms && remaining <= 0)) {
      // The platform draws next: the framebuffer must not lie where the compositor reads.
      presenter_.prepare_drawing([this] { display_->roundtrip(); });
      if (input) {
        out = queue_.front();
        queue_.pop_front();
        return win::WaitOutcome::event;
      }
      return win::WaitOutcome::deadline;
    }
    switch (display_->dispatch_once(deadline_ms ? remaining : -1, signal_pipe_fd())) {
      case Display::Dispatched::broken: fail("the Wayland compositor closed the connection");
      case Display::Dispatched::extra_ready:
        if (take_signal()) stop_ = true;
        break;
      case Display::Dispatched::events: break;
    }
  }
}

void WaylandBackend::print_stats() {
  const PresentStats& stats = presenter_.stats();
  std::fprintf(stderr,
               "spiegelflug: stats: run_ms %u window_open_ms %lld first_present_ms %lld "
               "presents %llu commits %llu damaged_bytes %llu copied_bytes %llu "
               "window_bytes %llu lent %d screen %dx%d\n",
               now_ms(), first_frame_ms_ ? static_cast<long long>(*first_frame_ms_) : -1LL,
               first_frame_ms_ ? static_cast<long long>(*first_frame_ms_) : -1LL,
               static_cast<unsigned long long>(stats.presents),
               static_cast<unsigned long long>(stats.commits),
               static_cast<unsigned long long>(stats.damaged_pixels * 4),
               static_cast<unsigned long long>(stats.copied_pixels * 4),
               static_cast<unsigned long long>(stats.committed_pixels * 4), stats.lent ? 1 : 0,
               screen_.width, screen_.height);
}

}  // namespace

std::unique_ptr<win::Backend> make_wayland_backend(const WaylandOptions& options,
                                                   std::string& error) {
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<Display> display = Display::connect(error);
  if (!display) return nullptr;
  const Output* output = display->primary_output();
  const win::ScreenSize screen{output->width(), output->height()};
  std::vector<std::uint32_t> picture;
  if (!options.desktop_file.empty()) {
    std::optional<Image> file = read_png(options.desktop_file, error);
    if (!file) {
      error = "--desktop " + error;
      return nullptr;
    }
    picture = centred_desktop(*file, screen);
  } else if (std::optional<Capture> capture =
                 capture_output(*display, *output, compositor_answer_ms);
             capture && capture->width == screen.width && capture->height == screen.height) {
    picture = std::move(capture->pixels);
  } else {
    picture = builtin_desktop(screen);
  }
  install_signal_pipe();
  return std::make_unique<WaylandBackend>(std::move(display), *output, std::move(picture), start);
}

}  // namespace host
