#include "host/live/backend_choice.h"

#include <cstdlib>

namespace host::live {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

struct Entry {
  LiveBackend backend;
  bool (*applies)(const Options& options, const DisplayEnvironment& environment);
};

// In order: the first that applies is the run's backend.
constexpr Entry backends[] = {
    {LiveBackend::headless, [](const Options& options, const DisplayEnvironment&) {
       return options.headless;
     }},
    {LiveBackend::embedded, [](const Options& options, const DisplayEnvironment&) {
       return options.root || options.window_id.has_value() || options.preview;
     }},
    {LiveBackend::wayland, [](const Options& options, const DisplayEnvironment& environment) {
       if (options.backend != BackendChoice::automatic) return options.backend == BackendChoice::wayland;
       return !environment.wayland_display.empty();
     }},
    // SDL's start costs more than all else before the first frame; a window of its own,
    // a scaled screen and a video driver the user names in SDL_VIDEODRIVER need it.
    {LiveBackend::x11_screen, [](const Options& options, const DisplayEnvironment& environment) {
       return !options.window && !options.screen && !environment.display.empty() &&
              (environment.sdl_videodriver.empty() || environment.sdl_videodriver == "x11");
     }},
    {LiveBackend::sdl, [](const Options&, const DisplayEnvironment&) { return true; }},
};

}  // namespace

DisplayEnvironment DisplayEnvironment::of_process() {
  return {variable("WAYLAND_DISPLAY"), variable("DISPLAY"), variable("XSCREENSAVER_WINDOW"),
          variable("SDL_VIDEODRIVER")};
}

LiveBackend choose_backend(const Options& options, const DisplayEnvironment& environment) {
  for (const Entry& entry : backends) {
    if (entry.applies(options, environment)) return entry.backend;
  }
  return LiveBackend::sdl;
}

}  // namespace host::live
