// Implements: cover_monitors (host/monitors/monitor_cover.h) on X11: the monitor list from the
// server (monitor_list.h), the plan (host/monitors), windows over the other monitors
// (cover_windows.h) and a drawing-only saver in each, this program again with
// --window-id (the embedded mode).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/monitors/monitor_cover.h"
#include "host/monitors/saver_group.h"
#include "host/x11/cover_windows.h"
#include "host/x11/monitor_list.h"

namespace host {

namespace {

class X11MonitorCover final : public MonitorCover {
 public:
  X11MonitorCover(CoverRequest request, std::vector<win::PixelRect> others)
      : request_(std::move(request)), others_(std::move(others)) {}

  ~X11MonitorCover() override {
    // The savers end before their windows go, so none of them sees its window vanish.
    savers_.reset();
    covers_.reset();
  }

  std::vector<unsigned long> start() override {
    if (others_.empty() || covers_) return {};
    covers_ = x11::CoverWindows::open(others_);
    const std::string program = monitors::SaverGroup::this_program();
    if (!covers_ || program.empty()) {
      std::fputs("spiegelflug: cannot cover the other monitors; they stay visible\n", stderr);
      return {};
    }
    std::vector<std::vector<std::string>> arguments;
    for (const Window window : covers_->windows()) {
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
    std::string error;
    savers_ = monitors::SaverGroup::start(program, arguments, error);
    if (!savers_) {
      std::fprintf(stderr, "spiegelflug: %s; the other monitors stay blank\n", error.c_str());
    }
    return {covers_->windows().begin(), covers_->windows().end()};
  }

 private:
  CoverRequest request_;
  std::vector<win::PixelRect> others_;
  std::unique_ptr<x11::CoverWindows> covers_;
  std::unique_ptr<monitors::SaverGroup> savers_;
};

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
