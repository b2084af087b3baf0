// The platform's one owner object: the Windows services' state for one run.
//
// Contract: the host (or each test) creates one Platform over a Backend and calls run()
// with the program's module. While it exists it is installed as the current platform,
// which the free functions of win.h use; that is the one process-wide pointer of the
// platform, and it means that two Platforms can never exist at once (the second aborts).
// Everything else (windows, GDI objects, profile access, timers) hangs off this object
// and dies with it.
//
// The host face: a host, a tool or a benchmark sees the platform through this header
// and backend.h alone: run(), the screen's pixels, the tick observer and the damage.
// The layers behind kernel(), gdi() and user() are the platform's own (and the tests').
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/faults.h"
#include "platform/kernel/profile_overrides.h"
#include "platform/module_resource.h"
#include "platform/win.h"

namespace win {

namespace kernel { class Kernel; }
namespace gdi { class Gdi; }
namespace user { class User; }

struct PlatformOptions {
  // The folder of the profile files (control.ini); the instance lock is named after it.
  std::filesystem::path windows_dir;
  // Which running copies of a module exclude each other: only copies over the same
  // folder with the same key see one another as the previous instance. Empty for the one
  // screen of a live or headless run; a host that draws into a window of another program
  // names that window here, so that one copy may run per window.
  std::string instance_key = {};
  // Paint the initial screen back where a window that goes uncovers the desktop, as the
  // desktop window of Windows repaints itself. For runs whose windows leave the desktop
  // visible (the configuration); it costs a copy of the screen, which a run that covers
  // the whole screen (the saver) never needs.
  bool repaint_desktop = false;
  // Profile values served in place of the files' for this run, never written
  // (kernel/profile_overrides.h): the settings a framework passes on the command line.
  std::vector<kernel::ProfileOverride> profile_overrides = {};
};

// How a run ended.
struct RunResult {
  enum class Ending {
    returned,  // WinMain returned; exit_code is its result
    stopped,   // the backend asked to stop (tick limit, signal); exit_code 0
    stalled,   // GetMessage would have waited for ever (headless); exit_code 3
    // the platform cannot go on (a profile file never read unreadable, no instance
    // lock); exit_code 2
    failed,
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
  // Before run(), while nothing is on the screen yet:
  // Opens every font that the dialogs of `module` and its message boxes draw with, so
  // that a dialog made during the run needs no font lookup and no file (a protected
  // saver's password prompt must be possible at any key). false, with the reason in
  // `error`, when one cannot be had.
  bool prepare_dialogs(const ModuleResource& module, std::string& error);
  // Reads the profile file `file_name` of the Windows folder once, so that a read during
  // the run that fails (no file descriptor left) gives this text, never the defaults.
  // false, with the reason in `error`, when the file exists but cannot be read; a
  // missing file is no fault (the program's defaults hold).
  bool check_profile(std::string_view file_name, std::string& error);

  // Loads the module without calling its WinMain, for a benchmark that drives the
  // program's procedures itself; returns its instance.
  HINSTANCE load_module(const ModuleResource& module);

  // --- The host face
  ScreenSize screen_size() const;
  // The screen framebuffer as it is now, without the cursor; valid until the next
  // Windows service runs.
  PixelView screen() const;
  // The rectangles written since the last call (or the last present), disjoint, in
  // bands; valid until the next Windows service runs. The next damage starts empty. A
  // run hands it to Backend::present itself; a benchmark that draws without waiting for
  // messages takes it once a frame, as a presenter would.
  std::span<const PixelRect> take_damage();
  // Called after DispatchMessage has handed a top-level window a WM_TIMER that left the
  // window alive: the ticks of the saver window. It takes the one dispatch observer of
  // the user layer, so it replaces any observer set before.
  void set_tick_observer(std::function<void()> observer);
  // Where WinHelp looks for a help file, in this order; none (the start): no help file
  // is found. The host sets them before run().
  void set_help_dirs(std::vector<std::filesystem::path> folders) {
    help_dirs_ = std::move(folders);
  }
  const std::vector<std::filesystem::path>& help_dirs() const { return help_dirs_; }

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
  std::vector<std::filesystem::path> help_dirs_;
};

}  // namespace win
