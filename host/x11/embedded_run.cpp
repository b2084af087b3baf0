// Implements: run_embedded over the X11 embedded backend (embed_backend.h).
#include "host/frameworks/embedded_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/exit_status.h"
#include "host/monitors/saver_group.h"
#include "host/pictures/png_io.h"
#include "host/x11/embed_backend.h"
#include "platform/platform.h"

namespace host {

namespace {

void report(const std::string& text) { std::fprintf(stderr, "spiegelflug: %s\n", text.c_str()); }

// The saver keeps its state in process-wide variables that only a new process has fresh
// (the intro has run, the animation is seeded), so a start at a new size is this program
// again, with the same arguments and environment. The stop signals stay blocked across
// the exec, and one that is pending then is still pending in the new program.
void start_anew() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string words((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<char*> argv;
  std::vector<std::string> copies;
  for (std::size_t begin = 0; begin < words.size();) {
    const std::size_t end = words.find('\0', begin);
    copies.push_back(words.substr(begin, end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  if (argv.size() > 1) ::execv("/proc/self/exe", argv.data());
  report(std::string("cannot start anew at the window's new size: ") + std::strerror(errno));
}

}  // namespace

int run_embedded(const Options& options, const std::string& named_window,
                 const win::ModuleResource& module, const std::filesystem::path& windows_dir) {
  x11::EmbedRequest request;
  request.root = options.root;
  request.window_id = options.window_id;
  request.named_window = named_window;
  request.preview = options.preview;
  if (options.screen) request.preview_size = *options.screen;
  request.desktop_file = options.desktop_file;
  // A saver of another monitor tells its owner when its first picture is up.
  request.started_report = monitors::SaverGroup::take_started_report();

  std::string error;
  std::unique_ptr<x11::EmbedTarget> target = x11::EmbedTarget::open(request, error);
  if (!target) {
    report(error);
    return exit_usage;
  }
  // The window is the screen of a saver run.
  const std::string command_line = options.command_line.empty() ? "/s" : options.command_line;
  std::unique_ptr<x11::EmbedBackend> backend = target->start(error);
  if (!backend) {
    if (target->ended()) return exit_woken;
    report(error);
    return exit_usage;
  }
  bool resized = false;
  {
    win::Platform platform(*backend,
                           {windows_dir, target->instance_key(), false, setting_overrides(options)});
    const win::RunResult result = platform.run(module, command_line);
    // The window's picture as the run leaves it; a start anew at another size writes
    // its own at its end.
    if (!options.snapshot_file.empty() &&
        !write_png(options.snapshot_file, platform.screen(), error)) {
      report("--snapshot " + error);
      return exit_usage;
    }
    switch (result.ending) {
      case win::RunResult::Ending::failed:
        report(result.message);
        return exit_usage;
      case win::RunResult::Ending::returned:
        return result.exit_code;
      case win::RunResult::Ending::stalled:
      case win::RunResult::Ending::stopped:
        break;
    }
    resized = backend->resized() && !target->ended();
  }
  if (!resized) return exit_woken;
  // The instance lock went with the platform; the display goes before the new start.
  backend.reset();
  target.reset();
  report("the window changed its size; the saver starts anew");
  start_anew();
  return exit_usage;
}

}  // namespace host
