// Built without Xlib: no window of another program to draw into, and no monitor list
// (a live saver covers the display that SDL shows).
#include <cstdio>

#include "host/embedded_run.h"
#include "host/monitor_cover.h"

namespace host {

int run_embedded(const Options&, const win::ModuleResource&, const std::filesystem::path&) {
  std::fputs("spiegelflug: this build has no X11 support: --root, --window-id and --preview "
             "are not available\n",
             stderr);
  return 2;
}

std::unique_ptr<MonitorCover> cover_monitors(const CoverRequest&) {
  return std::make_unique<MonitorCover>();
}

}  // namespace host
