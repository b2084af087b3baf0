#include "host/run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host/exit_status.h"
#include "host/frameworks/embedded_run.h"
#include "host/headless/headless_backend.h"
#include "host/headless/input_script.h"
#include "host/help_dirs.h"
#include "host/live/stop_signal.h"
#include "host/monitors/monitor_cover.h"
#include "host/monitors/saver_group.h"
#include "host/pictures/desktop_picture.h"
#include "host/pictures/gif_recorder.h"
#include "host/pictures/png_io.h"
#include "host/run_checks.h"
#include "host/sdl/sdl_backend.h"
#include "host/wayland/wayland_backend.h"
#include "host/windows_dir.h"
#include "host/x11/screen_backend.h"
#include "platform/platform.h"

namespace host {

namespace {

// An input script is text typed by hand; this bounds what a wrong file (a device, a
// huge log) can make the host read.
constexpr std::size_t max_script_bytes = 16 << 20;

void report(const std::string& text) { std::fprintf(stderr, "spiegelflug: %s\n", text.c_str()); }

std::optional<std::vector<TimedInput>> load_script(const std::string& path, std::string& error) {
  // A folder opens as a stream that merely reads nothing; it must not pass as an empty
  // script.
  std::error_code ignored;
  if (std::filesystem::is_directory(path, ignored)) {
    error = "--input " + path + ": a folder, not a file";
    return std::nullopt;
  }
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    error = "--input " + path + ": cannot open the file (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::string text;
  char chunk[1 << 16];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    text.append(chunk, std::size_t(file.gcount()));
    if (text.size() > max_script_bytes) {
      error = "--input " + path + ": the script is larger than 16 MiB";
      return std::nullopt;
    }
  }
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
  std::optional<Image> picture = read_png(options.desktop_file, error);
  if (!picture) {
    error = "--desktop " + error;
    return std::nullopt;
  }
  return centred_desktop(*picture, screen);
}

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

// The saver-mode switches of the command line, compared whole and without case as the
// program compares them.
bool saver_command_line(const std::string& line) {
  if (line.size() > 2) return false;
  std::string folded;
  for (const char c : line) folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return folded == "/s" || folded == "-s" || folded == "s";
}

bool embedded(const Options& options) {
  return options.root || options.window_id || options.preview;
}

// The embedded modes draw the saver into a window and nothing else.
std::string check_embedded(const Options& options) {
  const std::string mode = options.preview ? "--preview" : options.window_id ? "--window-id" : "--root";
  if (options.preview && (options.root || options.window_id)) {
    return "--preview opens a window of its own; it cannot go with --root or --window-id";
  }
  const struct {
    bool given;
    const char* name;
  } refused[] = {{options.headless, "--headless"}, {options.window, "--window"},
                 {options.monitors.has_value(), "--monitors"},
                 {options.backend != BackendChoice::automatic, "--backend"},
                 {options.screen && !options.preview, "--screen"},
                 {!options.input_file.empty(), "--input"}, {options.ticks.has_value(), "--ticks"},
                 {options.clock_seconds.has_value(), "--clock"},
                 {!options.snapshot_file.empty(), "--snapshot"},
                 {!options.record_file.empty(), "--record"}};
  for (const auto& option : refused) {
    if (option.given) return mode + " draws the saver into a window; it cannot go with " + option.name;
  }
  if (!options.command_line.empty() && !saver_command_line(options.command_line)) {
    return mode + " runs the saver; the command line must be empty or /s";
  }
  return {};
}

// Options that need the virtual clock or the scripted input of the headless backend.
std::string check_combination(const Options& options) {
  if (!setting_overrides(options).empty() && !embedded(options) &&
      !saver_command_line(options.command_line)) {
    return "--speed, --delay, --objects, --x-velocity, --y-velocity and --intro set the saver's "
           "settings for one run; the command line must be /s";
  }
  if (embedded(options)) return check_embedded(options);
  if (options.monitors && (options.headless || options.window)) {
    return std::string("--monitors chooses the monitors of a full-screen saver; it cannot go with ") +
           (options.headless ? "--headless" : "--window");
  }
  if (options.headless) {
    if (options.backend != BackendChoice::automatic) return "--backend cannot go with --headless";
    if (!options.wayland_output.empty()) return "--wayland-output cannot go with --headless";
    return options.window ? "--window shows a window on a display; it cannot go with --headless"
                          : "";
  }
  if (!options.input_file.empty()) return "--input works only with --headless";
  if (options.ticks) return "--ticks works only with --headless";
  if (options.clock_seconds) return "--clock works only with --headless";
  if (live_backend(options.backend, std::getenv("WAYLAND_DISPLAY")) == BackendChoice::wayland) {
    // A Wayland output is covered whole, at its own size.
    if (options.window) return "--window works only with --backend x11";
    if (options.screen) return "--screen works only with --backend x11 or --headless";
  } else if (!options.wayland_output.empty()) {
    return "--wayland-output works only with the Wayland backend";
  }
  if (!options.wayland_output.empty()) {
    if (options.monitors) return "--wayland-output draws on one output; it cannot go with --monitors";
    if (!saver_command_line(options.command_line)) {
      return "--wayland-output runs the saver; the command line must be /s";
    }
  }
  return {};
}

// A full-screen run at the display's own size on X11 needs no SDL: its window, input and
// pictures go through Xlib alone (host/x11/screen_backend.h). SDL serves a window of its
// own, a scaled screen, and the video drivers a user names in SDL_VIDEODRIVER.
bool plain_x11_screen(const Options& options) {
  const char* display = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return !options.window && !options.screen && display != nullptr && *display != '\0' &&
         (driver == nullptr || std::strcmp(driver, "x11") == 0);
}

// The drawing-only saver of another Wayland output: this program again, on it.
std::unique_ptr<monitors::SaverGroup> start_output_saver(const std::string& output,
                                                         const std::filesystem::path& windows_dir,
                                                         const Options& options,
                                                         std::string& error) {
  const std::string& desktop_file = options.desktop_file;
  std::vector<std::string> words{"--backend", "wayland", "--wayland-output", output,
                                 "--windows-dir", windows_dir.string()};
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

// One drawing-only saver may run on each output beside the one that owns input.
std::string instance_key(const Options& options) {
  if (options.wayland_output.empty()) return {};
  std::string key = "wayland-output.";
  // The key names a lock file: letters, digits, '.', '-', '_' only.
  for (const char c : options.wayland_output) {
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
  TickObserver(win::Platform& platform, HeadlessBackend* headless,
               std::optional<std::uint32_t> tick_limit, GifRecorder* recorder)
      : platform_(platform), headless_(headless), tick_limit_(tick_limit), recorder_(recorder) {}

  void operator()() {
    ++ticks_;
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
  return exit_failed;
}

}  // namespace

int run_program(const Options& options, const win::ModuleResource& module) {
  std::string error;
  if (error = check_combination(options); !error.empty()) {
    report(error);
    return exit_usage;
  }
  const std::optional<std::filesystem::path> windows_dir =
      resolve_windows_dir(options.windows_dir, error);
  if (!windows_dir) {
    report(error);
    return exit_usage;
  }
  if (embedded(options)) return run_embedded(options, module, *windows_dir);

  // A full-screen saver covers every monitor; it outlives the backend and the platform.
  std::unique_ptr<MonitorCover> cover;
  std::unique_ptr<win::Backend> backend;
  HeadlessBackend* headless = nullptr;
  if (options.headless) {
    std::unique_ptr<HeadlessBackend> made = make_headless_backend(options, error);
    if (!made) {
      report(error);
      return exit_usage;
    }
    headless = made.get();
    backend = std::move(made);
  } else if (live_backend(options.backend, std::getenv("WAYLAND_DISPLAY")) ==
             BackendChoice::wayland) {
    WaylandOptions live{options.desktop_file, MonitorMode::primary, options.wayland_output, {}};
    if (options.wayland_output.empty() && saver_command_line(options.command_line)) {
      live.monitors = options.monitors.value_or(MonitorMode::each);
      live.start_drawing_saver = [&options, &windows_dir](const std::string& output,
                                                          std::string& error) {
        return start_output_saver(output, *windows_dir, options, error);
      };
    }
    backend = make_wayland_backend(live, error);
    if (!backend) {
      report("cannot open the Wayland display: " + error);
      report("to run through X11 instead, add --backend x11; without a display, --headless");
      return exit_usage;
    }
  } else {
    const bool saver = saver_command_line(options.command_line);
    SdlOptions live{options.window, options.screen, options.desktop_file, {}, {}};
    if (options.window && !options.screen) {
      live.screen = saver ? saver_window_screen : configuration_window_screen;
      live.display_scale = !saver;
    }
    if (!options.window && saver) {
      cover = cover_monitors({options.monitors.value_or(MonitorMode::each), *windows_dir,
                              options.desktop_file, setting_arguments(options)});
      live.area = cover->owner_area;
      live.on_window_open = [&cover] { return cover->start(); };
    }
    if (plain_x11_screen(options)) {
      backend = x11::make_screen_backend({live.desktop_file, live.area, live.on_window_open}, error);
    }
    if (!backend && error.empty()) backend = make_sdl_backend(live, error);
    if (!backend) {
      report("cannot open the display: " + error);
      report("to run without a display, add --headless");
      return exit_usage;
    }
  }
  install_stop_signals();

  // The recorder outlives the platform, whose observer writes into it.
  std::unique_ptr<GifRecorder> recorder;
  win::Platform platform(*backend, {*windows_dir, instance_key(options),
                                    !saver_command_line(options.command_line),
                                    setting_overrides(options)});
  platform.set_help_dirs(help_dirs(options.help_dir));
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
    recorder->add_frame(platform.screen(), backend->now_ms());
  }
  if (options.ticks || recorder) {
    platform.set_tick_observer(TickObserver(platform, headless, options.ticks, recorder.get()));
  }

  const win::RunResult result = platform.run(module, options.command_line);
  int status = exit_status(result);

  if (!options.snapshot_file.empty() &&
      !write_png(options.snapshot_file, platform.screen(), error)) {
    report("--snapshot " + error);
    status = exit_usage;
  }
  if (recorder && !recorder->finish(platform.screen(), backend->now_ms(), error)) {
    report("--record " + error);
    status = exit_usage;
  }
  return status;
}

}  // namespace host
