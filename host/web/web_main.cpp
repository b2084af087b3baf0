// The page's program: reads the same host options as the native executable (those that
// make sense in a page) and runs the program on the canvas backend.
#include <emscripten.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/exit_status.h"
#include "host/option_checks.h"
#include "host/options.h"
#include "host/pictures/desktop_picture.h"
#include "host/run_checks.h"
#include "host/web/canvas_backend.h"
#include "host/web/page.h"
#include "platform/platform.h"
#include "program/resources/module.h"

namespace {

void report(const std::string& text) { std::fprintf(stderr, "spiegelflug: %s\n", text.c_str()); }

// The options that name files, displays or windows of a desktop system; the page gives
// the desktop as a picture, and its files live in the module.
std::string not_in_the_page(const host::Options& options) {
  const std::pair<bool, const char*> checks[] = {
      {options.headless, "--headless"},
      {options.backend != host::BackendChoice::automatic, "--backend"},
      {options.window, "--window"},
      {options.root, "--root"},
      {options.window_id.has_value(), "--window-id"},
      {options.preview, "--preview"},
      {options.monitors.has_value(), "--monitors"},
      {!options.wayland_output.empty(), "--wayland-output"},
      {options.add_to_xscreensaver, "--add-to-xscreensaver"},
      {!options.desktop_file.empty(), "--desktop"},
      {!options.windows_dir.empty(), "--windows-dir"},
      {!options.help_dir.empty(), "--help-dir"},
      {!options.snapshot_file.empty(), "--snapshot"},
      {!options.record_file.empty(), "--record"},
      {!options.input_file.empty(), "--input"},
  };
  for (const auto& [given, name] : checks) {
    if (given) return std::string(name) + " has no meaning in the page";
  }
  return {};
}

int exit_status(const win::RunResult& result) {
  using Ending = win::RunResult::Ending;
  switch (result.ending) {
    case Ending::returned:
      return result.exit_code;
    case Ending::stopped:  // only the tick limit stops a run in the page
      return host::exit_woken;
    case Ending::stalled:
      report(result.message);
      return host::exit_stalled;
    case Ending::failed:
      report(result.message);
      return host::exit_failed;
  }
  return host::exit_failed;
}

int run(const host::Options& options) {
  const bool saver = host::saver_command_line(options.command_line);
  const std::optional<host::Image> picture = host::web::page::desktop();
  const win::ScreenSize screen = options.screen.value_or(
      picture ? win::ScreenSize{picture->width, picture->height} : win::ScreenSize{640, 480});
  if (!host::web::page::profile_readable()) {
    report("control.ini cannot be read from the browser's storage; without its settings the "
           "program does not start");
    return host::exit_settings_unreadable;
  }
  std::filesystem::create_directories(host::web::page::windows_dir);

  host::web::CanvasBackend backend(
      {screen, picture ? host::centred_desktop(*picture, screen) : host::builtin_desktop(screen),
       options.clock_seconds.value_or(host::headless_start_seconds), options.ticks.has_value(),
       options.clock_seconds});
  win::Platform platform(backend, {host::web::page::windows_dir, {}, !saver,
                                   host::setting_overrides(options)});
  platform.set_help_dirs({host::web::page::help_dir});
  if (const std::optional<host::RefusedStart> refused = host::check_before_run(
          platform, spiegelflugModule, saver ? host::RunKind::saver : host::RunKind::configuration)) {
    report(refused->reason);
    return refused->status;
  }
  if (options.ticks) {
    platform.set_tick_observer([&backend, limit = *options.ticks, ticks = std::uint32_t(0)]() mutable {
      if (++ticks == limit) backend.request_stop();
    });
  }
  const int status = exit_status(platform.run(spiegelflugModule, options.command_line));
  // A run that the tick limit stopped drew its last tick without a wait after it: the
  // canvas ends as a snapshot would.
  backend.present(platform.screen(), platform.take_damage(), {});
  return status;
}

int start(const std::vector<std::string_view>& arguments) {
  const host::ParsedOptions parsed = host::parse_options(arguments);
  if (!parsed.options) {
    report(parsed.error);
    return host::exit_usage;
  }
  const host::Options& options = *parsed.options;
  if (options.help) {
    std::fputs(host::usage_text().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(host::version_text().c_str(), stdout);
    return 0;
  }
  if (const std::string error = not_in_the_page(options); !error.empty()) {
    report(error);
    return host::exit_usage;
  }
  // The backend prints its figures when this is set, as the live ones do.
  if (options.fps) ::setenv("SPIEGELFLUG_STATS", "1", 1);
  return run(options);
}

int guarded_start(const std::vector<std::string_view>& arguments) {
  // As natively: what the run cannot go on from ends it with a message, never an abort.
  try {
    return start(arguments);
  } catch (const std::bad_alloc&) {
    report("out of memory; the program ends");
  } catch (const std::exception& failure) {
    report(std::string(failure.what()) + "; the program ends");
  }
  return host::exit_failed;
}

}  // namespace

// The built-in desktop as RGBA bytes, for the page to show before a run; the caller
// frees it (Module._free). Null for a size the screen cannot have.
extern "C" EMSCRIPTEN_KEEPALIVE std::uint8_t* spiegelflug_builtin_desktop(int width, int height) {
  if (width < 1 || height < 1 || width > host::max_screen_side_pixels ||
      height > host::max_screen_side_pixels) {
    return nullptr;
  }
  try {
    const std::vector<std::uint32_t> pixels = host::builtin_desktop({width, height});
    auto* rgba = static_cast<std::uint8_t*>(std::malloc(pixels.size() * 4));
    if (rgba == nullptr) return nullptr;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      rgba[i * 4] = std::uint8_t(pixels[i] >> 16);
      rgba[i * 4 + 1] = std::uint8_t(pixels[i] >> 8);
      rgba[i * 4 + 2] = std::uint8_t(pixels[i]);
      rgba[i * 4 + 3] = 0xFF;
    }
    return rgba;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int main(int argc, char** argv) {
  const int status = guarded_start(std::vector<std::string_view>(argv + 1, argv + argc));
  host::web::page::finish(status);
  return status;
}
