/*
 * Builds the backend already chosen for a run and gathers what it needs beforehand: script and
 * desktop picture for the headless one, a way to start savers on other outputs for Wayland,
 * monitor covers for the two X11 and SDL paths. Helpers report trouble by an empty result plus a
 * text in `error`, which start_backend turns into the lines of `failure`. On success the result
 * owns the backend, and the cover too where there is one. Callbacks handed to the backends keep
 * references or raw pointers, so the objects behind them must live on after start_backend returns.
 */
#include "host/live/backend_start.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "host/headless/input_script.h"
#include "host/live/desktop_file.h"
#include "host/monitors/saver_group.h"
#include "host/option_checks.h"
#include "host/pictures/desktop_picture.h"
#include "host/sdl/sdl_backend.h"
#include "host/wayland/wayland_backend.h"
#include "host/x11/screen_backend.h"

namespace host::live {

namespace {

// An input script is text typed by hand; this bounds what a wrong file (a device, a
// huge log) can make the host read.
constexpr std::size_t max_script_bytes = 16 << 20;

// Nothing is returned on any failure, with `error` set; an empty file goes to the parser like any
// other text.
std::optional<std::vector<TimedInput>> load_script(const std::string& path, std::string& error) {
  // A folder opens as a stream that merely reads nothing; it must not pass as an empty
  // script.
  std::error_code ignored;
  // The error_code overload does not throw; a path that cannot be examined counts as no folder and
  // goes on to the open below, which reports it.
  if (std::filesystem::is_directory(path, ignored)) {
    error = "--input " + path + ": a folder, not a file";
    return std::nullopt;
  }
  // Cleared so that the message cannot show a code left by an earlier call.
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    error = "--input " + path + ": cannot open the file (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::string text;
  char chunk[1 << 16];
  // The last, short read sets the stream's fail state, yet its bytes count: a file of 70000 bytes
  // comes as 65536 and then 4464, and gcount() lets the second in.
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    text.append(chunk, std::size_t(file.gcount()));
    // Tested after each chunk, so an endless device is given up at most 64 KiB past the limit.
    if (text.size() > max_script_bytes) {
      error = "--input " + path + ": the script is larger than 16 MiB";
      return std::nullopt;
    }
  }
  // The loop ends alike at the end of the file and on an I/O error; only bad() tells the second,
  // which would otherwise pass as a shorter script.
  if (file.bad()) {
    error = "--input " + path + ": cannot read the file";
    return std::nullopt;
  }
  ParsedScript parsed = parse_input_script(text);
  if (!parsed.events) error = "--input " + path + ": " + parsed.error;
  return std::move(parsed.events);
}

std::optional<std::vector<std::uint32_t>> load_desktop(const Options& options,
                                                       win::ScreenSize screen, std::string& error) {
  if (options.desktop_file.empty()) return builtin_desktop(screen);
  return live::load_desktop_file(options.desktop_file, screen, error);
}

// The script is loaded before the desktop, so when both are wrong the script's error is the one
// reported.
std::unique_ptr<HeadlessBackend> make_headless_backend(const Options& options, std::string& error) {
  std::vector<TimedInput> script;
  if (!options.input_file.empty()) {
    std::optional<std::vector<TimedInput>> loaded = load_script(options.input_file, error);
    if (!loaded) return nullptr;
    script = std::move(*loaded);
  }
  const win::ScreenSize screen = options.screen.value_or(win::ScreenSize{640, 480});
  std::optional<std::vector<std::uint32_t>> desktop = load_desktop(options, screen, error);
  if (!desktop) return nullptr;
  return std::make_unique<HeadlessBackend>(screen, std::move(*desktop),
                                           options.clock_seconds.value_or(headless_start_seconds),
                                           std::move(script));
}

// The drawing-only saver of another Wayland output: this program again, on it.
std::unique_ptr<monitors::SaverGroup> start_output_saver(const std::string& output,
                                                         const std::filesystem::path& windows_dir,
                                                         const Options& options,
                                                         std::string& error) {
  const std::string& desktop_file = options.desktop_file;
  std::vector<std::string> words{"--backend", "wayland", "--wayland-output", output,
                                 "--windows-dir", windows_dir.string()};
  // The saver must look like its parent, so the run's settings go along, and the desktop file is
  // added separately below.
  for (std::string& word : setting_arguments(options)) words.push_back(std::move(word));
  if (!desktop_file.empty()) {
    words.push_back("--desktop");
    words.push_back(desktop_file);
  }
  words.push_back("/s");
  const std::string program = monitors::SaverGroup::this_program();
  if (program.empty()) error = "the system does not tell this program's path";
  return program.empty() ? nullptr : monitors::SaverGroup::start(program, {words}, error);
}

// The options of the SDL backend, which the plain X11 one reads as well.
SdlOptions screen_options(const Options& options, MonitorCover* cover) {
  const bool saver = saver_command_line(options.command_line);
  SdlOptions live{options.window, options.screen, options.desktop_file, {}, {}};
  // Only a window without an explicit --screen gets a default size here; display scaling is then
  // on for the configuration and off for a saver.
  if (options.window && !options.screen) {
    live.screen = saver ? saver_window_screen : configuration_window_screen;
    live.display_scale = !saver;
  }
  if (cover != nullptr) {
    live.area = cover->owner_area;
    // Captures the bare pointer: StartedBackend must keep the cover alive as long as the backend
    // may call this.
    live.on_window_open = [cover] { return cover->start(); };
  }
  return live;
}

}  // namespace

StartedBackend start_backend(LiveBackend which, const Options& options,
                             const std::filesystem::path& windows_dir) {
  StartedBackend started;
  std::string error;
  switch (which) {
    case LiveBackend::headless: {
      std::unique_ptr<HeadlessBackend> made = make_headless_backend(options, error);
      if (!made) {
        started.failure = {error};
        return started;
      }
      // Taken before the move, which leaves `made` empty.
      started.headless = made.get();
      started.backend = std::move(made);
      return started;
    }
    case LiveBackend::wayland: {
      WaylandOptions live{options.desktop_file, MonitorMode::primary, options.wayland_output, {}};
      // A saver started for a named output skips this, so it does not start savers of its own in
      // turn.
      if (options.wayland_output.empty() && saver_command_line(options.command_line)) {
        live.monitors = options.monitors.value_or(MonitorMode::each);
        live.start_drawing_saver = [&options, &windows_dir](const std::string& output,
                                                            std::string& error) {
          return start_output_saver(output, windows_dir, options, error);
        };
      }
      started.backend = make_wayland_backend(live, error);
      if (!started.backend) {
        started.failure = {"cannot open the Wayland display: " + error,
                           "to run through X11 instead, add --backend x11; without a display, --headless"};
      }
      return started;
    }
    // Both paths share covers and options. The plain X11 one takes no size or scale, since
    // choose_backend picks it only without --window and --screen.
    case LiveBackend::x11_screen:
    case LiveBackend::sdl: {
      if (!options.window && saver_command_line(options.command_line)) {
        started.cover = cover_monitors({options.monitors.value_or(MonitorMode::each), windows_dir,
                                        options.desktop_file, setting_arguments(options)});
      }
      const SdlOptions live = screen_options(options, started.cover.get());
      started.backend = which == LiveBackend::x11_screen
                            ? x11::make_screen_backend({live.desktop_file, live.area, live.on_window_open}, error)
                            : make_sdl_backend(live, error);
      if (!started.backend) {
        started.failure = {"cannot open the display: " + error, "to run without a display, add --headless"};
      }
      return started;
    }
    // Leaves the switch for the failure below, as this mode is not made here.
    case LiveBackend::embedded:
      break;
  }
  started.failure = {"the embedded modes run through run_embedded"};
  return started;
}

}  // namespace host::live
