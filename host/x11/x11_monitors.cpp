// Implements: cover_monitors (host/monitors/monitor_cover.h) on X11: the monitor list from the
// server (monitor_list.h), the plan (host/monitors), windows over the other monitors
// (cover_windows.h) and a drawing-only saver in each, this program again with
// --window-id (the embedded mode). With password protection on, the owner waits until
// each of them reports that its first picture is up, so that a monitor it cannot cover
// keeps the run from starting; without, it does not wait (a drawing saver that cannot
// start then ends the group, as one that dies later does). When
// the monitors change, the covers and savers of the new plan start before those of the
// old one go, so that no monitor is uncovered in between; all of them start anew, even
// those whose monitor stayed as it was.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "host/exit_status.h"
#include "host/monitors/monitor_cover.h"
#include "host/monitors/saver_group.h"
#include "host/run_checks.h"
#include "host/live/stop_signal.h"
#include "host/x11/cover_windows.h"
#include "host/x11/monitor_list.h"
#include "platform/platform.h"

namespace host {

namespace {

// Generous: a busy machine may take seconds to start a program; a saver that has not
// drawn by then is taken as one that cannot.
constexpr std::chrono::milliseconds saver_start_wait{15000};

void report(const std::string& text) { std::fprintf(stderr, "spiegelflug: %s\n", text.c_str()); }

// The covers of some monitors and the savers drawing in them.
struct Covered {
  std::vector<win::PixelRect> areas;
  std::vector<Window> windows;
  std::unique_ptr<monitors::SaverGroup> savers;  // none: the covers are black
};

class X11MonitorCover final : public MonitorCover {
 public:
  X11MonitorCover(CoverRequest request, std::vector<win::PixelRect> others)
      : request_(std::move(request)), first_others_(std::move(others)) {}

  ~X11MonitorCover() override {
    // The savers end before their windows go, so none of them sees its window vanish.
    covered_.savers.reset();
    covers_.reset();
  }

  CoverStart start() override;

 private:
  // Covers `areas` and starts their savers (protected: and waits for their pictures);
  // `error` says why when the savers cannot start (the covers then stand without them).
  Covered cover(const std::vector<win::PixelRect>& areas, std::string& error);
  CoverLayout follow();
  CoverLayout layout() const {
    return {owner_area, {covered_.windows.begin(), covered_.windows.end()}};
  }

  CoverRequest request_;
  std::vector<win::PixelRect> first_others_;
  bool started_ = false;
  bool guarded_ = true;  // password protection on
  std::unique_ptr<x11::CoverWindows> covers_;
  Covered covered_;
};

Covered X11MonitorCover::cover(const std::vector<win::PixelRect>& areas, std::string& error) {
  Covered made;
  made.areas = areas;
  if (areas.empty()) return made;
  made.windows = covers_->add(areas);
  const std::string program = monitors::SaverGroup::this_program();
  if (program.empty()) {
    error = "cannot find this program's executable";
    return made;
  }
  std::vector<std::vector<std::string>> arguments;
  for (const Window window : made.windows) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    std::vector<std::string> words{"--window-id", id, "--windows-dir",
                                   request_.windows_dir.string()};
    words.insert(words.end(), request_.setting_arguments.begin(), request_.setting_arguments.end());
    if (!request_.desktop_file.empty()) {
      words.push_back("--desktop");
      words.push_back(request_.desktop_file);
    }
    words.push_back("/s");
    arguments.push_back(std::move(words));
  }
  made.savers = monitors::SaverGroup::start(
      program, arguments, error,
      guarded_ ? std::optional<std::chrono::milliseconds>(saver_start_wait) : std::nullopt);
  return made;
}

CoverStart X11MonitorCover::start() {
  if (started_) return {};
  started_ = true;
  // Only each monitor its own saver has covers; span and primary follow the owner alone.
  if (request_.mode != MonitorMode::each) return {{}, [this] { return follow(); }};
  guarded_ = protection_on();
  covers_ = x11::CoverWindows::open();
  std::string error;
  if (!covers_) {
    error = "cannot open another connection to the X display for the other monitors";
  } else {
    covered_ = cover(first_others_, error);
  }
  if (!first_others_.empty() && !covered_.savers) {
    if (guarded_) {
      covered_ = {};
      covers_.reset();
      report("cannot cover every monitor (" + error +
             "); with password protection on, the saver does not start");
      request_end(exit_cannot_cover);
      // Before the owner's window opens: nothing of the run is on the screen.
      throw win::RunInterrupted{win::RunResult::Ending::stopped, {}};
    }
    if (covers_) {
      for (const Window window : covered_.windows) covers_->blacken(window);
      report("cannot start the savers of the other monitors (" + error + "); they stay black");
    } else {
      report("cannot cover the other monitors (" + error + "); they show the desktop");
    }
  }
  const CoverLayout now = layout();
  return {now.windows, [this] { return follow(); }};
}

CoverLayout X11MonitorCover::follow() {
  std::vector<monitors::Monitor> known;
  if (covers_) {
    known = x11::list_monitors(covers_->connection());
  } else if (Display* display = XOpenDisplay(nullptr)) {
    known = x11::list_monitors(display);
    XCloseDisplay(display);
  }
  const monitors::MonitorPlan plan = monitors::plan_monitors(known, request_.mode);
  // A moment with no monitor at all (all outputs off) moves nothing.
  if (!plan.owner) return layout();
  owner_area = plan.owner;
  if (request_.mode != MonitorMode::each || plan.drawing_only == covered_.areas) return layout();
  if (!covers_) covers_ = x11::CoverWindows::open();
  if (!covers_) {
    report("the monitors changed, and the new ones cannot be covered (no connection to the "
           "X display); they show the desktop");
    return layout();
  }
  std::string error;
  Covered next = cover(plan.drawing_only, error);
  if (!next.areas.empty() && !next.savers) {
    for (const Window window : next.windows) covers_->blacken(window);
    report("the monitors changed, and the savers of the other monitors cannot start (" + error +
           "); they stay black");
  }
  Covered old = std::exchange(covered_, std::move(next));
  old.savers.reset();
  covers_->remove(old.windows);
  return layout();
}

}  // namespace

std::unique_ptr<MonitorCover> cover_monitors(const CoverRequest& request) {
  std::vector<monitors::Monitor> known;
  const char* display_name = std::getenv("DISPLAY");
  if (display_name != nullptr && *display_name != '\0') {
    if (Display* display = XOpenDisplay(nullptr)) {
      known = x11::list_monitors(display);
      XCloseDisplay(display);
    }
  }
  const monitors::MonitorPlan plan = monitors::plan_monitors(known, request.mode);
  auto cover = std::make_unique<X11MonitorCover>(request, plan.drawing_only);
  cover->owner_area = plan.owner;
  return cover;
}

}  // namespace host
