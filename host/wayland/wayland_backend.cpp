// The Wayland backend: the saver on the compositor's outputs.
//
// Implements: the outputs covered (host/monitors' plan over the compositor's outputs,
// wayland_backend.h), screen size (the owner's output in pixels, or the box around all
// of them), the initial screen (the --desktop file, else a copy of each output through
// screencopy, taken before any surface of ours exists, else the built-in desktop), the real clock, waits for input that poll the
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
#include <ctime>
#include <deque>
#include <optional>
#include <vector>

#include "host/desktop_picture.h"
#include "host/monitors/monitor_plan.h"
#include "host/png_io.h"
#include "host/live_figures.h"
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

// One surface of the screen: the output it covers and the screen pixels it shows
// (none for a clear surface that only takes the pointer).
struct Part {
  const Output* output = nullptr;
  win::PixelRect area{};
  Paint paint = Paint::drawn;
  KeyboardFocus keyboard = KeyboardFocus::none;
  PointerInput pointer = PointerInput::taken;
  std::unique_ptr<CoverSurface> surface;
  std::unique_ptr<Presenter> presenter;
};

class WaylandBackend final : public win::Backend {
 public:
  WaylandBackend(std::unique_ptr<Display> display, std::vector<Part> parts, win::ScreenSize screen,
                 std::vector<std::uint32_t> picture, bool takes_input,
                 std::function<void()> on_open, std::chrono::steady_clock::time_point start)
      : display_(std::move(display)),
        on_open_(std::move(on_open)),
        screen_(screen),
        source_(screen, std::move(picture)),
        parts_(std::move(parts)),
        start_(start),
        stats_(live_figures_wanted()) {
    if (takes_input) seat_ = std::make_unique<Seat>(*display_, queue_);
    for (Part& part : parts_) {
      if (part.paint == Paint::drawn) part.presenter = std::make_unique<Presenter>(source_, part.area);
    }
  }

  ~WaylandBackend() override {
    if (stats_) print_stats();
    if (inhibitor_ != nullptr) zwlr_input_inhibitor_v1_destroy(inhibitor_);
    // The presenters go before their surfaces, the seat before the connection.
    for (Part& part : parts_) part.presenter.reset();
  }

  win::ScreenSize screen_size() const override { return screen_; }

  std::vector<std::uint32_t> take_initial_screen() override {
    return source_.take_initial_picture();
  }

  void share_screen(win::ScreenStorage* storage) override {
    if (storage == nullptr) {
      for (Part& part : parts_) {
        if (part.presenter) part.presenter->forget_storage();
      }
    }
    source_.share(storage);
  }

  std::uint32_t now_ms() override {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }

  std::int64_t calendar_seconds() override { return static_cast<std::int64_t>(std::time(nullptr)); }

  win::WaitOutcome wait_input(std::optional<std::uint32_t> deadline_ms,
                              win::InputEvent& out) override;

  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage) override {
    open_surfaces();
    for (Part& part : parts_) {
      if (part.presenter) part.presenter->present(screen, damage);
    }
  }

  void cursor_changed(const win::CursorState& cursor) override {
    if (seat_) seat_->show_pointer(cursor.visible);
  }

  // Wayland lets no client move the pointer.
  void warp_cursor(int, int) override {}

  // The signal too, so that a wait outside wait_input (for a lock) sees it at once.
  bool stop_requested() override { return stop_ || stop_signal() != 0 || end_requested(); }

 private:
  // Opens and maps the surfaces if they are not open yet; a surface that cannot open
  // ends the run.
  void open_surfaces();
  [[noreturn]] void fail(const std::string& message) {
    // present() and wait_input() run inside GetMessage, which ends the run this way.
    throw win::RunInterrupted{win::RunResult::Ending::failed, message};
  }
  void print_stats();

  std::unique_ptr<Display> display_;
  std::function<void()> on_open_;
  win::ScreenSize screen_;
  ScreenSource source_;
  std::deque<win::InputEvent> queue_;
  std::unique_ptr<Seat> seat_;  // null for a drawing-only saver
  std::vector<Part> parts_;
  bool opened_ = false;
  zwlr_input_inhibitor_v1* inhibitor_ = nullptr;
  bool stop_ = false;
  std::chrono::steady_clock::time_point start_;
  bool stats_;
  std::optional<std::uint32_t> first_frame_ms_;
};

void WaylandBackend::open_surfaces() {
  if (opened_) return;
  opened_ = true;
  std::string error;
  for (Part& part : parts_) {
    part.surface = CoverSurface::open(*display_, *part.output, part.paint, part.keyboard,
                                      part.pointer, error);
    if (!part.surface) fail(error);
  }
  const auto placed = [this] {
    return std::all_of(parts_.begin(), parts_.end(), [](const Part& part) {
      return part.surface->configured() || part.surface->closed();
    });
  };
  if (!display_->dispatch_until(placed, compositor_answer_ms)) {
    fail("the Wayland compositor did not give the saver's surfaces a place");
  }
  for (Part& part : parts_) {
    if (part.surface->closed()) fail("the Wayland compositor closed the saver's surface");
    if (seat_ && part.pointer == PointerInput::taken) {
      // A clear surface over another saver's output reports the pointer as if it lay
      // over this screen's same place: its moves wake the saver all the same.
      const int x = part.paint == Paint::drawn ? part.area.left : 0;
      const int y = part.paint == Paint::drawn ? part.area.top : 0;
      seat_->add_surface(part.surface->get(), x, y, part.surface->buffer_scale());
    }
    const bool shown = part.presenter ? part.presenter->attach(part.surface->get(), display_->shm(), error)
                                      : part.surface->show_clear(display_->shm(), error);
    if (!shown) fail(error);
  }
  if (seat_ && display_->inhibit_manager() != nullptr &&
      parts_.front().surface->role() == SurfaceRole::overlay_layer) {
    // The saver owns the seat while it runs: no other client, and none of the
    // compositor's shortcuts, sees a key or the pointer.
    inhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(display_->inhibit_manager());
  }
  // The other outputs' savers start once the clear surfaces lie on their outputs: their
  // surfaces come above, and the pointer over them reaches this one.
  if (!display_->roundtrip()) fail("the Wayland compositor closed the connection");
  first_frame_ms_ = now_ms();
  if (on_open_) on_open_();
}

win::WaitOutcome WaylandBackend::wait_input(std::optional<std::uint32_t> deadline_ms,
                                            win::InputEvent& out) {
  // Input needs the surfaces.
  open_surfaces();
  for (;;) {
    for (Part& part : parts_) {
      if (part.surface->closed()) stop_ = true;
      if (part.surface->take_close_request()) {
        out = {};
        out.kind = win::InputEvent::Kind::close_request;
        queue_.push_back(out);
      }
    }
    if (stop_) {
      // Not `never`, which would read as a run that can receive nothing more: GetMessage
      // asks stop_requested() before it waits again, and ends the run.
      return win::WaitOutcome::deadline;
    }
    for (Part& part : parts_) {
      if (part.presenter) part.presenter->commit_pending();
    }
    std::optional<std::chrono::milliseconds> next_repeat;
    if (seat_) next_repeat = seat_->repeat(std::chrono::steady_clock::now());
    const bool input = !queue_.empty();
    std::int32_t remaining = -1;
    if (deadline_ms) remaining = static_cast<std::int32_t>(*deadline_ms - now_ms());
    if (input || (deadline_ms && remaining <= 0)) {
      // The platform draws next: the framebuffer must not lie where the compositor reads.
      for (Part& part : parts_) {
        if (part.presenter) part.presenter->prepare_drawing([this] { display_->roundtrip(); });
      }
      if (input) {
        out = queue_.front();
        queue_.pop_front();
        return win::WaitOutcome::event;
      }
      return win::WaitOutcome::deadline;
    }
    int wait_ms = deadline_ms ? remaining : -1;
    if (next_repeat) {
      const int repeat_ms = static_cast<int>(next_repeat->count());
      wait_ms = wait_ms < 0 ? repeat_ms : std::min(wait_ms, repeat_ms);
    }
    switch (display_->dispatch_once(wait_ms, signal_pipe_fd())) {
      case Display::Dispatched::broken: fail("the Wayland compositor closed the connection");
      case Display::Dispatched::extra_ready:
        if (take_signal()) stop_ = true;
        break;
      case Display::Dispatched::events: break;
    }
  }
}

void WaylandBackend::print_stats() {
  PresentStats sum;
  for (const Part& part : parts_) {
    if (!part.presenter) continue;
    const PresentStats& stats = part.presenter->stats();
    sum.presents = std::max(sum.presents, stats.presents);
    sum.commits += stats.commits;
    sum.damaged_pixels = std::max(sum.damaged_pixels, stats.damaged_pixels);
    sum.copied_pixels += stats.copied_pixels;
    sum.committed_pixels += stats.committed_pixels;
    sum.lent = sum.lent || stats.lent;
  }
  std::fprintf(stderr,
               "spiegelflug: stats: run_ms %u window_open_ms %lld first_present_ms %lld "
               "presents %llu commits %llu damaged_bytes %llu copied_bytes %llu "
               "window_bytes %llu lent %d screen %dx%d\n",
               now_ms(), first_frame_ms_ ? static_cast<long long>(*first_frame_ms_) : -1LL,
               first_frame_ms_ ? static_cast<long long>(*first_frame_ms_) : -1LL,
               static_cast<unsigned long long>(sum.presents),
               static_cast<unsigned long long>(sum.commits),
               static_cast<unsigned long long>(sum.damaged_pixels * 4),
               static_cast<unsigned long long>(sum.copied_pixels * 4),
               static_cast<unsigned long long>(sum.committed_pixels * 4), sum.lent ? 1 : 0,
               screen_.width, screen_.height);
}

// Where an output lies in the compositor's layout, which counts logical pixels.
win::PixelRect layout_area(const Output& output) {
  return {output.x, output.y, output.x + output.width() / output.scale,
          output.y + output.height() / output.scale};
}

bool usable(const Output& output) { return output.width() > 0 && output.height() > 0; }

// The parts of the screen over the outputs, with the screen's size and the outputs that
// want a drawing-only saver; nothing with `error` set when the named output is not there.
std::optional<std::vector<Part>> plan_parts(const Display& display, const WaylandOptions& options,
                                            win::ScreenSize& screen,
                                            std::vector<std::string>& others, std::string& error) {
  std::vector<Part> parts;
  if (!options.drawing_only_output.empty()) {
    for (const Output& output : display.outputs()) {
      if (output.name != options.drawing_only_output || !usable(output)) continue;
      Part& part = parts.emplace_back();
      part.output = &output;
      part.area = {0, 0, output.width(), output.height()};
      part.pointer = PointerInput::passed_through;
      screen = {output.width(), output.height()};
      return parts;
    }
    error = "the Wayland compositor has no output named '" + options.drawing_only_output + "'";
    return std::nullopt;
  }
  std::vector<monitors::Monitor> known;
  for (const Output& output : display.outputs()) {
    if (usable(output)) known.push_back({layout_area(output), &output == display.primary_output()});
  }
  const monitors::MonitorPlan plan = monitors::plan_monitors(known, options.monitors);
  if (!plan.owner) {
    error = "the Wayland compositor has no output to show the screen on";
    return std::nullopt;
  }
  if (options.monitors == MonitorMode::span) {
    // Outputs of scale 1 show one screen pixel each.
    const win::PixelRect box = *plan.owner;
    for (const Output& output : display.outputs()) {
      if (!usable(output)) continue;
      Part& part = parts.emplace_back();
      part.output = &output;
      const win::PixelRect area = layout_area(output);
      part.area = {area.left - box.left, area.top - box.top,
                   area.left - box.left + output.width(), area.top - box.top + output.height()};
      // The primary output's surface takes the keyboard.
      if (&output == display.primary_output()) part.keyboard = KeyboardFocus::owned;
    }
    screen = {box.right - box.left, box.bottom - box.top};
    return parts;
  }
  // The owner's output first: its surface decides the protection.
  for (const Output& output : display.outputs()) {
    if (!usable(output) || layout_area(output) != *plan.owner) continue;
    Part& own = parts.emplace_back();
    own.output = &output;
    own.area = {0, 0, output.width(), output.height()};
    own.keyboard = KeyboardFocus::owned;
    screen = {output.width(), output.height()};
    break;
  }
  for (const win::PixelRect& area : plan.drawing_only) {
    for (const Output& output : display.outputs()) {
      // A drawing-only saver finds its output by name; one without cannot have one.
      if (!usable(output) || output.name.empty() || layout_area(output) != area) continue;
      Part& clear = parts.emplace_back();
      clear.output = &output;
      clear.paint = Paint::clear;
      others.push_back(output.name);
      break;
    }
  }
  return parts;
}

}  // namespace

std::unique_ptr<win::Backend> make_wayland_backend(const WaylandOptions& options,
                                                   std::string& error) {
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<Display> display = Display::connect(error);
  if (!display) return nullptr;
  WaylandOptions plan = options;
  if (display->layer_shell() == nullptr && plan.monitors == MonitorMode::each &&
      display->outputs().size() > 1) {
    // Full-screen windows cannot keep another program's window below them, and the
    // keyboard goes to the window that came last: a drawing-only saver's would take it.
    // One saver over all outputs keeps every key and the pointer with the owner.
    std::fputs("spiegelflug: without the layer shell one saver spans all outputs\n", stderr);
    plan.monitors = MonitorMode::span;
  }
  win::ScreenSize screen;
  std::vector<std::string> others;
  std::optional<std::vector<Part>> parts = plan_parts(*display, plan, screen, others, error);
  if (!parts) return nullptr;
  std::vector<std::uint32_t> picture;
  if (!options.desktop_file.empty()) {
    std::optional<Image> file = read_png(options.desktop_file, error);
    if (!file) {
      error = "--desktop " + error;
      return nullptr;
    }
    picture = centred_desktop(*file, screen);
  } else {
    // The desktop as each output shows it, before anything of ours covers it; the
    // built-in desktop where a copy cannot be had.
    picture = builtin_desktop(screen);
    for (const Part& part : *parts) {
      if (part.paint != Paint::drawn) continue;
      const int width = part.area.right - part.area.left;
      const int height = part.area.bottom - part.area.top;
      std::optional<Capture> capture = capture_output(*display, *part.output, compositor_answer_ms);
      if (!capture || capture->width != width || capture->height != height) continue;
      for (int y = 0; y < height; ++y) {
        std::copy_n(capture->pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width,
                    picture.begin() + static_cast<std::ptrdiff_t>(y + part.area.top) * screen.width +
                        part.area.left);
      }
    }
  }
  install_signal_pipe();
  const bool takes_input = options.drawing_only_output.empty();
  std::function<void()> on_open;
  if (options.on_open && !others.empty()) {
    on_open = [callback = options.on_open, others] { callback(others); };
  }
  return std::make_unique<WaylandBackend>(std::move(display), std::move(*parts), screen,
                                          std::move(picture), takes_input, std::move(on_open),
                                          start);
}

}  // namespace host
