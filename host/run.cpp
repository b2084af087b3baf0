/*
 * Carries one run from parsed options to an exit status. run_program() first settles what needs no
 * backend, then hands an embedded run over entirely or starts a backend and builds the platform on
 * it. Checks that can refuse the run come before the recording file is created. During the run
 * TickObserver feeds the recorder and applies the tick limit; afterwards the snapshot and the last
 * GIF frame are taken from the platform's screen, so the platform must still be alive then.
 */
#include "host/run.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/exit_status.h"
#include "host/frameworks/embedded_run.h"
#include "host/help_dirs.h"
#include "host/live/backend_choice.h"
#include "host/live/backend_start.h"
#include "host/live/stop_signal.h"
#include "host/option_checks.h"
#include "host/pictures/gif_recorder.h"
#include "host/pictures/png_io.h"
#include "host/run_checks.h"
#include "host/windows_dir.h"
#include "platform/platform.h"

namespace host {

namespace {

void report(const std::string& text) { std::fprintf(stderr, "spiegelflug: %s\n", text.c_str()); }

// One drawing-only saver may run on each output beside the one that owns input.
std::string instance_key(const Options& options) {
  if (options.wayland_output.empty()) return {};
  std::string key = "wayland-output.";
  // The key names a lock file: letters, digits, '.', '-', '_' only.
  for (const char c : options.wayland_output) {
    // The ranges are spelled out so that the locale has no say. An output named "DP-1" gives
    // "wayland-output.DP-1", while "a/b" ends in "a_b".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    key += plain ? c : '_';
  }
  return key;
}

// Counts the ticks of top-level windows (the saver window's WM_TIMER), records a frame
// on each, and ends the run at the tick limit.
class TickObserver {
 public:
  // Nothing passed in is owned, so it must all outlive the run. A null recorder means no
  // recording, and with a null `headless` the tick limit has no effect.
  TickObserver(win::Platform& platform, HeadlessBackend* headless,
               std::optional<std::uint32_t> tick_limit, GifRecorder* recorder)
      : platform_(platform), headless_(headless), tick_limit_(tick_limit), recorder_(recorder) {}

  void operator()() {
    ++ticks_;
    // The frame is taken before the limit is tested, so the tick that ends the run is still
    // recorded.
    if (recorder_ != nullptr) {
      recorder_->add_frame(platform_.screen(), platform_.backend().now_ms());
    }
    if (tick_limit_ && ticks_ == *tick_limit_ && headless_ != nullptr) headless_->request_stop();
  }

 private:
  win::Platform& platform_;
  HeadlessBackend* headless_;
  std::optional<std::uint32_t> tick_limit_;
  GifRecorder* recorder_;
  std::uint32_t ticks_ = 0;
};

int exit_status(const win::RunResult& result) {
  using Ending = win::RunResult::Ending;
  switch (result.ending) {
    case Ending::returned:
      return result.exit_code;
    case Ending::stopped:
      // Asked before the signal, so a requested end decides the status even if a signal has
      // arrived as well.
      if (end_requested()) return requested_end_status();
      // Only the tick limit stops a run without a signal.
      return stop_signal() != 0 ? exit_signal_base + stop_signal() : exit_woken;
    case Ending::stalled:
      report(result.message);
      report("hint: give the program the input it waits for with --input FILE");
      return exit_stalled;
    case Ending::failed:
      report(result.message);
      return exit_failed;
  }
  // Reached only if `ending` holds a value outside the enumerators above.
  return exit_failed;
}
}  // namespace

int run_program(const Options& options, const win::ModuleResource& module) {
  std::string error;
  const live::DisplayEnvironment environment = live::DisplayEnvironment::of_process();
  if (error = check_combination(options, environment); !error.empty()) {
    report(error);
    return exit_usage;
  }
  const std::optional<std::filesystem::path> windows_dir =
      resolve_windows_dir(options.windows_dir, error);
  if (!windows_dir) {
    report(error);
    return exit_usage;
  }
  const live::LiveBackend choice = live::choose_backend(options, environment);
  // An embedded run returns from here, so the backend, recorder and snapshot steps below do not
  // apply to it.
  if (choice == live::LiveBackend::embedded) {
    return run_embedded(options, environment.xscreensaver_window, module, *windows_dir);
  }

  // Declared before the platform, which uses the backend by reference, so that it is destroyed
  // after it.
  live::StartedBackend started = live::start_backend(choice, options, *windows_dir);
  if (!started.backend) {
    for (const std::string& line : started.failure) report(line);
    return exit_usage;
  }
  win::Backend* backend = started.backend.get();
  install_stop_signals();

  // The recorder outlives the platform, whose observer writes into it.
  std::unique_ptr<GifRecorder> recorder;
  win::Platform platform(*backend, {*windows_dir, instance_key(options),
                                    !saver_command_line(options.command_line),
                                    setting_overrides(options)});
  platform.set_help_dirs(help_dirs(options.help_dir));
  // Must stay ahead of GifRecorder::create, which truncates its file: a refused run leaves an
  // earlier recording untouched.
  if (const std::optional<RefusedStart> refused = check_before_run(
          platform, module,
          saver_command_line(options.command_line) ? RunKind::saver : RunKind::configuration)) {
    report(refused->reason);
    return refused->status;
  }
  if (!options.record_file.empty()) {
    recorder = GifRecorder::create(options.record_file, platform.screen_size(), error);
    if (!recorder) {
      report("--record " + error);
      return exit_usage;
    }
    // Sets the GIF's time zero to the start of the run. Without it the first tick would be the
    // origin, and the time before that tick would be missing.
    recorder->add_frame(platform.screen(), backend->now_ms());
  }
  if (options.ticks || recorder) {
    platform.set_tick_observer(TickObserver(platform, started.headless, options.ticks, recorder.get()));
  }

  const win::RunResult result = platform.run(module, options.command_line);
  int status = exit_status(result);

  // Done however the run ended. A file that cannot be written replaces the run's own status, and
  // the recording below is still finished.
  if (!options.snapshot_file.empty() &&
      !write_png(options.snapshot_file, platform.screen(), error)) {
    report("--snapshot " + error);
    status = exit_usage;
  }
  // finish() takes the screen once more, which catches changes made after the last tick.
  if (recorder && !recorder->finish(platform.screen(), backend->now_ms(), error)) {
    report("--record " + error);
    status = exit_usage;
  }
  return status;
}

}  // namespace host
