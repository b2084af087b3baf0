// The Wayland backend: the saver on the compositor's outputs.
//
// Implements: the outputs covered (output_plan.h over the compositor's outputs, planned
// again whenever one comes, goes or changes its mode or place, so a new output is
// covered at once and one that goes takes only its own part with it), screen size (the
// owner's output in pixels at the start, or the box around all of them; it stays), the
// initial screen (the --desktop file, else a copy of each output through screencopy,
// taken before any surface of ours exists, straight into the buffer that the surface
// over the whole screen shows it in, so that the framebuffer starts there; else the
// built-in desktop), the live kit's clock and its wait on the compositor's connection
// until the deadline or a key's repeat (no polling loop), keyboard and pointer input
// (wayland_input.cpp), the covering surfaces and their protection (wayland_surface.cpp;
// with the layer shell, an input inhibitor sends all of the seat's input to the saver
// while it runs, as a grab does on X11), presenting damage (wayland_presenter.cpp),
// the drawing-only savers of the other outputs, the stop signals as a request to stop,
// the SPIEGELFLUG_STATS=1 figures on stderr at the end.
// Before anything is covered it makes sure that keys can be read for the whole run
// (the keymap and the compose table loaded, descriptors to spare for the keymaps and
// buffers still to come); it refuses to cover otherwise.
// Does not implement: warping the pointer (Wayland lets no client do it), --window and
// --screen (host/option_checks.cpp refuses them here).
// The surfaces open at the first present or wait, not earlier: a saver that ends at
// once (another copy runs) shows nothing.
#include "host/wayland/wayland_backend.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>
#include <set>
#include <vector>

#include "host/live/desktop_file.h"
#include "host/live/first_present.h"
#include "host/live/live_clock.h"
#include "host/live/signal_wait.h"
#include "host/live/live_figures.h"
#include "host/live/stop_signal.h"
#include "host/wayland/drawing_savers.h"
#include "host/wayland/first_screen.h"
#include "host/wayland/output_plan.h"
#include "host/wayland/wayland_display.h"
#include "host/wayland/wayland_input.h"
#include "host/wayland/wayland_presenter.h"
#include "host/wayland/wayland_surface.h"
#include "platform/platform.h"
#include "wlr-input-inhibitor-unstable-v1-client.h"

namespace host {

namespace {

using namespace host::wayland;

// Descriptors that must stay free once the screen is covered: a keymap arrives as one
// (a seat whose keyboard appears later sends it at the first key), every new buffer's
// memory is one while it is mapped, the cursor theme keeps one, each output that comes
// costs its drawing-only saver four, and the prompt reads its files. The client library
// cannot take a descriptor the process has no room for: the connection breaks.
constexpr int spare_descriptors = 16;

// One surface of the screen: the output it covers and the screen pixels it shows
// (none for a clear or black surface).
struct Part {
  const Output* output = nullptr;
  Paint paint = Paint::drawn;
  win::PixelRect area{};
  KeyboardFocus keyboard = KeyboardFocus::none;
  PointerInput pointer = PointerInput::taken;
  int scale = 1;
  std::unique_ptr<CoverSurface> surface;
  std::unique_ptr<Presenter> presenter;
  bool shown = false;  // its first buffer is attached
};

// The same surface serves a new plan when it shows the same thing on the same output.
bool same_cover(const Part& part, const Part& wanted) {
  return part.output == wanted.output && part.paint == wanted.paint && part.area == wanted.area &&
         part.pointer == wanted.pointer && part.scale == wanted.scale;
}

// The descriptors this process may still open; nothing where the system does not tell.
std::optional<long> free_descriptors() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return std::nullopt;
  long open = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] != '.') ++open;
  }
  closedir(folder);
  return static_cast<long>(limit.rlim_cur) - open;
}

class WaylandBackend final : public win::Backend {
 public:
  WaylandBackend(std::unique_ptr<Display> display, const WaylandOptions& options,
                 wayland::CoverLayout layout, FirstPicture picture, live::LiveClock clock)
      : clock_(clock),
        display_(std::move(display)),
        savers_(options.start_drawing_saver),
        layout_(std::move(layout)),
        first_buffer_(std::move(picture.buffer)),
        source_(layout_.screen, std::move(picture.pixels)),
        stats_(live_figures_wanted()) {
    if (layout_.drawing_only_output.empty()) seat_ = std::make_unique<Seat>(*display_, queue_);
  }

  ~WaylandBackend() override {
    if (stats_) print_stats();
    // The other outputs' savers end first: their surfaces lie above ours.
    savers_.end_all();
    if (inhibitor_ != nullptr) zwlr_input_inhibitor_v1_destroy(inhibitor_);
    // The presenters go before their surfaces, the seat before the connection.
    for (Part& part : parts_) part.presenter.reset();
  }

  win::ScreenSize screen_size() const override { return layout_.screen; }

  std::vector<std::uint32_t> take_initial_screen() override {
    return source_.take_initial_picture();
  }

  win::LentPixels initial_screen_in_place() override {
    if (!first_buffer_) return {};
    return {first_buffer_->pixels(), first_buffer_->stride()};
  }

  void share_screen(win::ScreenStorage* storage) override {
    if (storage == nullptr) {
      for (Part& part : parts_) {
        if (part.presenter) part.presenter->forget_storage();
      }
    }
    source_.share(storage);
  }

  std::uint32_t now_ms() override { return clock_.now_ms(); }

  std::int64_t calendar_seconds() override { return live::calendar_seconds(); }

  win::WaitOutcome wait_input(std::optional<std::uint32_t> deadline_ms,
                              win::InputEvent& out) override;

  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage,
               std::span<const win::SolidFill>) override {
    first_present_.open([this](CoverStart) { open_surfaces(); });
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
  bool stop_requested() override {
    // The SIGTERM that a drawing-only saver's end brings (host/monitors) comes after that
    // saver's end, which its descriptor already tells.
    if (stop_signal() != 0) savers_.note_ended();
    return stop_signal() != 0 || end_requested();
  }

 private:
  // Checks that the run can read keys, opens and maps the first plan's surfaces and
  // takes the seat. Refuses the run where it cannot.
  void open_surfaces();
  // Brings the surfaces and the drawing-only savers in line with the outputs as they are
  // now. At the start, a surface that cannot be made refuses the run; later it is said
  // on stderr, and what is covered stays covered.
  void replan(bool at_start);
  // Opens and shows the surfaces of `parts` that have none; false with `error` set when
  // one cannot be made (the others are shown).
  bool show_new(std::vector<Part>& parts, std::string& error);

  // Nothing covered yet, and nothing will be: the run ends with exit_cannot_cover.
  [[noreturn]] void refuse(const std::string& message);
  // The compositor's connection broke after the screen was covered.
  [[noreturn]] void connection_lost();
  void print_stats();

  live::LiveClock clock_;
  live::FirstPresent first_present_{clock_};
  std::unique_ptr<Display> display_;
  DrawingSavers savers_;
  wayland::CoverLayout layout_;
  // The buffer that the desktop was copied into, where the framebuffer starts, until the
  // presenter of the surface over the whole screen takes it.
  std::unique_ptr<ShmBuffer> first_buffer_;
  ScreenSource source_;
  std::deque<win::InputEvent> queue_;
  std::unique_ptr<Seat> seat_;  // null for a drawing-only saver
  std::vector<Part> parts_;     // the owner's drawn part first, if it has one
  const Output* owner_output_ = nullptr;
  zwlr_input_inhibitor_v1* inhibitor_ = nullptr;
  bool stats_;
};

void WaylandBackend::refuse(const std::string& message) {
  std::fprintf(stderr, "spiegelflug: the saver covers nothing: %s\n", message.c_str());
  // A stop signal that cut a wait for the compositor short ends the run as the signal's.
  if (stop_signal() == 0) request_end(exit_cannot_cover);
  // present() and wait_input() run inside GetMessage, which ends the run this way.
  throw win::RunInterrupted{win::RunResult::Ending::stopped, {}};
}

void WaylandBackend::connection_lost() {
  request_end(exit_display_lost);
  if (display_->peer_closed()) {
    // The compositor went, and the surfaces with it.
    std::fputs("spiegelflug: the Wayland compositor closed the connection\n", stderr);
  } else {
    // The compositor still shows the surfaces and keeps the seat with them: the client
    // library gave up on the connection (a descriptor it had no room for, a message it
    // could not read). Leaving would uncover the screen; nothing can be typed any more.
    std::fputs("spiegelflug: the connection to the Wayland compositor broke; the screen stays "
               "covered until the saver is ended (SIGTERM)\n",
               stderr);
    while (live::wait_for({}, -1) != live::Waited::signaled) {
    }
  }
  throw win::RunInterrupted{win::RunResult::Ending::stopped, {}};
}

void WaylandBackend::open_surfaces() {
  std::string error;
  if (seat_) {
    // The first round brings the seat's keyboard, the second its keymap.
    if (!display_->roundtrip() || !display_->roundtrip()) {
      refuse("the Wayland compositor closed the connection");
    }
    if (!seat_->prepare(error)) refuse(error);
  }
  if (const std::optional<long> free = free_descriptors(); free && *free < spare_descriptors) {
    refuse("only " + std::to_string(*free) + " file descriptors are free (RLIMIT_NOFILE); the " +
           "saver needs " + std::to_string(spare_descriptors) +
           " to receive the keyboard's keymap and its buffers while it runs");
  }
  display_->take_layout_change();
  replan(true);
  if (first_buffer_) {
    // No surface shows the whole screen (its output went since the copy): the
    // framebuffer leaves the buffer for its own memory.
    if (source_.storage() != nullptr) source_.storage()->move_home();
    first_buffer_.reset();
  }
  if (parts_.empty() && seat_) refuse("the Wayland compositor has no output to show the screen on");
  if (seat_ && display_->inhibit_manager() != nullptr &&
      parts_.front().surface->role() == SurfaceRole::overlay_layer) {
    // The saver owns the seat while it runs: no other client, and none of the
    // compositor's shortcuts, sees a key or the pointer.
    inhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(display_->inhibit_manager());
  }
  if (!display_->roundtrip()) connection_lost();
}

bool WaylandBackend::show_new(std::vector<Part>& parts, std::string& error) {
  std::vector<Part*> opened;
  for (Part& part : parts) {
    if (part.surface) continue;
    part.surface = CoverSurface::open(*display_, *part.output, part.paint, part.keyboard,
                                      part.pointer, error);
    if (!part.surface) return false;
    opened.push_back(&part);
  }
  const auto placed = [&opened] {
    return std::all_of(opened.begin(), opened.end(), [](const Part* part) {
      return part->surface->configured() || part->surface->closed();
    });
  };
  if (!display_->dispatch_until(placed, compositor_answer_ms)) {
    error = "the Wayland compositor did not give the saver's surfaces a place";
    return false;
  }
  bool complete = true;
  for (Part* part : opened) {
    if (part->surface->closed()) {
      // Its output went meanwhile; the next plan goes without it.
      error = "the Wayland compositor closed the saver's surface on " + part->output->name;
      complete = false;
      continue;
    }
    if (part->paint == Paint::drawn) {
      part->presenter = std::make_unique<Presenter>(source_, part->area);
      std::unique_ptr<ShmBuffer> in_place;
      if (part->presenter->holds_screen()) in_place = std::move(first_buffer_);
      part->shown =
          part->presenter->attach(part->surface->get(), display_->shm(), std::move(in_place), error);
    } else {
      part->shown = part->surface->show_plain(part->paint, display_->shm(), error);
    }
    if (!part->shown) return false;
    if (seat_ && part->pointer == PointerInput::taken) {
      // A surface over another saver's output reports the pointer as if it lay over this
      // screen's same place: its moves wake the saver all the same.
      const int x = part->paint == Paint::drawn ? part->area.left : 0;
      const int y = part->paint == Paint::drawn ? part->area.top : 0;
      seat_->add_surface(part->surface->get(), x, y, part->surface->buffer_scale());
    }
  }
  return complete;
}

void WaylandBackend::replan(bool at_start) {
  std::vector<const Output*> usable;
  std::vector<OutputPlace> places;
  std::optional<std::size_t> primary, owner;
  for (const Output& output : display_->outputs()) {
    if (!output.usable()) continue;
    if (&output == display_->primary_output()) primary = usable.size();
    if (&output == owner_output_) owner = usable.size();
    usable.push_back(&output);
    places.push_back({output.name, layout_area(output), output.width(), output.height()});
  }
  std::vector<Part> next;
  for (const PlannedPart& planned : plan_parts(places, primary, owner, layout_, savers_.failed())) {
    Part wanted;
    wanted.output = usable[planned.output];
    wanted.paint = planned.paint;
    wanted.area = planned.area;
    wanted.keyboard = planned.keyboard;
    wanted.pointer = planned.pointer;
    wanted.scale = wanted.output->scale;
    const auto kept = std::find_if(parts_.begin(), parts_.end(), [&](const Part& part) {
      return part.surface && !part.surface->closed() && same_cover(part, wanted);
    });
    if (kept != parts_.end()) {
      kept->surface->set_keyboard(wanted.keyboard);
      kept->keyboard = wanted.keyboard;
      wanted = std::move(*kept);
      parts_.erase(kept);
    }
    next.push_back(std::move(wanted));
  }
  // The framebuffer leaves a presenter that goes before a new one may take it in; the
  // old surfaces stay until the new ones show, so no output lies open between.
  for (Part& part : parts_) {
    if (part.presenter) part.presenter->give_back_storage();
  }
  std::string error;
  if (!show_new(next, error)) {
    if (at_start) refuse(error);
    std::fprintf(stderr, "spiegelflug: %s; what is covered stays covered\n", error.c_str());
  }
  // What did not show goes with the old surfaces.
  for (Part& part : next) {
    if (!part.shown || part.surface->closed()) parts_.push_back(std::move(part));
  }
  std::erase_if(next, [](const Part& part) { return !part.surface; });
  for (Part& part : parts_) {
    if (seat_ && part.surface) seat_->remove_surface(part.surface->get());
  }
  parts_ = std::move(next);
  owner_output_ = nullptr;
  if (!parts_.empty() && parts_.front().keyboard == KeyboardFocus::owned &&
      layout_.mode != MonitorMode::span) {
    owner_output_ = parts_.front().output;
  }
  // A drawing-only saver starts once the owner's clear surface lies below it, and ends
  // once nothing of the new plan wants it (its output went, the owner took it over):
  // after the compositor has taken the new surfaces' buffers, which still wait in the
  // connection's queue, lest the saver's end come first and open its output for a frame.
  if (!display_->roundtrip()) connection_lost();
  std::set<std::string> wanted_savers;
  for (const Part& part : parts_) {
    if (part.paint == Paint::clear) wanted_savers.insert(part.output->name);
  }
  const bool started = savers_.follow(wanted_savers);
  display_->forget_gone_outputs();
  // An output whose saver did not start is covered black instead.
  if (!started) replan(false);
}

win::WaitOutcome WaylandBackend::wait_input(std::optional<std::uint32_t> deadline_ms,
                                            win::InputEvent& out) {
  // Input needs the surfaces.
  first_present_.open([this](CoverStart) { open_surfaces(); });
  for (;;) {
    // An output that came, went or changed, or a surface the compositor closed: the
    // surfaces follow at once.
    const bool closed = std::any_of(parts_.begin(), parts_.end(),
                                    [](const Part& part) { return part.surface->closed(); });
    if (display_->take_layout_change() || closed) replan(false);
    for (Part& part : parts_) {
      if (part.surface->take_close_request()) {
        out = {};
        out.kind = win::InputEvent::Kind::close_request;
        queue_.push_back(out);
      }
    }
    if (stop_requested()) {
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
    if (deadline_ms) remaining = clock_.until(*deadline_ms);
    if (input || (deadline_ms && remaining <= 0)) {
      // The platform draws next, into the buffer the compositor was given.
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
    // A stop signal ends the wait; stop_requested() sees it at the top.
    if (display_->dispatch_once(wait_ms) == Display::Dispatched::broken) connection_lost();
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
  LiveFigures figures;
  first_present_.fill(figures);
  // The surfaces show the screen the moment they open.
  figures.first_present_ms = figures.window_open_ms;
  figures.presents = sum.presents;
  figures.damaged_bytes = sum.damaged_pixels * 4;
  figures.window_bytes = sum.committed_pixels * 4;
  figures.screen = layout_.screen;
  figures.commits = sum.commits;
  figures.copied_bytes = sum.copied_pixels * 4;
  figures.lent = sum.lent;
  print_live_figures(figures);
}

}  // namespace

std::unique_ptr<win::Backend> make_wayland_backend(const WaylandOptions& options,
                                                   std::string& error) {
  const live::LiveClock clock;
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
  std::optional<wayland::CoverLayout> layout = first_layout(*display, plan, error);
  if (!layout) return nullptr;
  const win::ScreenSize screen = layout->screen;
  FirstPicture picture;
  if (!options.desktop_file.empty()) {
    std::optional<std::vector<std::uint32_t>> file = live::load_desktop_file(options.desktop_file, screen, error);
    if (!file) return nullptr;
    picture.pixels = std::move(*file);
  } else {
    picture = desktop_copy(*display, *layout);
  }
  WaylandOptions kept = options;
  if (plan.monitors != MonitorMode::each) kept.start_drawing_saver = nullptr;
  return std::make_unique<WaylandBackend>(std::move(display), kept, std::move(*layout),
                                          std::move(picture), clock);
}

}  // namespace host
