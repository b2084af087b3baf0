// Making the backend that choose_backend named, with what the run asks of it: the
// headless script and desktop, the Wayland outputs' savers, the other monitors' covers.
//
// Contract: run_program calls start_backend once, after the options are checked and
// before the stop signals are installed, for any backend but the embedded one (which
// host/frameworks/embedded_run.h runs whole). Nothing is covered yet when it fails; the
// lines of `failure` are what the host reports, and the run ends with exit_usage.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"
#include "host/live/backend_choice.h"
#include "host/monitors/monitor_cover.h"
#include "platform/backend.h"

namespace host::live {

struct StartedBackend {
  // A full-screen saver's covers of the other monitors, which outlive the backend and
  // the platform (members go in reverse order).
  std::unique_ptr<MonitorCover> cover;
  std::unique_ptr<win::Backend> backend;
  HeadlessBackend* headless = nullptr;  // the backend, when it is the headless one
  std::vector<std::string> failure;     // when there is no backend
};

// `options` and `windows_dir` must outlive the backend: a Wayland saver starts the other
// outputs' savers with them while it runs.
StartedBackend start_backend(LiveBackend which, const Options& options,
                             const std::filesystem::path& windows_dir);

}  // namespace host::live
