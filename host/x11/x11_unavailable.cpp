// Built without Xlib: no window of another program to draw into, no monitor list and no
// full-screen window of its own (a live saver covers the display that SDL shows).
#include <cstdio>

#include "host/frameworks/embedded_run.h"
#include "host/monitors/monitor_cover.h"
#include "host/x11/screen_backend.h"

namespace host {

int run_embedded(const Options&, const std::string&, const win::ModuleResource&,
                 const std::filesystem::path&) {
  std::fputs("spiegelflug: this build has no X11 support: --root, --window-id and --preview "
             "are not available\n",
             stderr);
  return 2;
}

std::unique_ptr<MonitorCover> cover_monitors(const CoverRequest&) {
  return std::make_unique<MonitorCover>();
}

namespace x11 {

std::unique_ptr<win::Backend> make_screen_backend(const ScreenRequest&, std::string& error) {
  error.clear();
  return nullptr;
}

}  // namespace x11

}  // namespace host
