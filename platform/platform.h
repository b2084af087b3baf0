// The platform's one owner object: the Windows services' state for one run.
//
// Contract: the host (or each test) creates one Platform over a Backend and calls run()
// with the program's module. While it exists it is installed as the current platform,
// which the free functions of win.h use; that is the one process-wide pointer of the
// platform, and it means that two Platforms can never exist at once (the second aborts).
// Everything else (windows, GDI objects, profile access, timers) hangs off this object
// and dies with it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/faults.h"
#include "platform/module_resource.h"
#include "platform/win.h"

namespace win {

namespace kernel { class Kernel; }
namespace gdi { class Gdi; }
namespace user { class User; }

struct PlatformOptions {
  // The folder of the profile files (control.ini) and of the instance lock.
  std::filesystem::path windows_dir;
};

// How a run ended.
struct RunResult {
  enum class Ending {
    returned,  // WinMain returned; exit_code is its result
    stopped,   // the backend asked to stop (tick limit, signal); exit_code 0
    stalled,   // GetMessage would have waited for ever (headless); exit_code 3
    failed,    // the platform cannot go on (no dialog font, ...); exit_code 2
  };
  Ending ending = Ending::returned;
  int exit_code = 0;
  std::string message;  // stalled, failed: what happened, for the user
};

// Thrown by GetMessage to unwind the program when the run must end without WinMain
// returning; caught by Platform::run only.
struct RunInterrupted {
  RunResult::Ending ending;
  std::string message;
};

class Platform {
 public:
  Platform(Backend& backend, PlatformOptions options);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  static Platform& current();
  static bool installed();

  // Loads the module, finds whether another copy runs (the instance lock in the Windows
  // folder) and calls its WinMain with the command line.
  RunResult run(const ModuleResource& module, std::string_view command_line);

  Backend& backend() { return backend_; }
  Faults& faults() { return faults_; }
  kernel::Kernel& kernel() { return *kernel_; }
  gdi::Gdi& gdi() { return *gdi_; }
  user::User& user() { return *user_; }

 private:
  Backend& backend_;
  Faults faults_;
  std::unique_ptr<kernel::Kernel> kernel_;
  std::unique_ptr<gdi::Gdi> gdi_;
  std::unique_ptr<user::User> user_;
};

}  // namespace win
