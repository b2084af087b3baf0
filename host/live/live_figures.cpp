#include "host/live/live_figures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

long long or_unknown(const std::optional<std::uint32_t>& value) {
  return value ? static_cast<long long>(*value) : -1LL;
}

}  // namespace

bool live_figures_wanted() {
  const char* value = std::getenv("SPIEGELFLUG_STATS");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

void print_live_figures(const LiveFigures& figures) {
  std::fprintf(stderr,
               "spiegelflug: stats: run_ms %u window_open_ms %lld first_present_ms %lld "
               "presents %llu damaged_bytes %llu changed_bytes %lld window_bytes %llu "
               "full_redraws %llu full_redraw_bytes %llu screen %dx%d first_present_epoch_us %lld\n",
               figures.run_ms, or_unknown(figures.window_open_ms),
               or_unknown(figures.first_present_ms),
               static_cast<unsigned long long>(figures.presents),
               static_cast<unsigned long long>(figures.damaged_bytes),
               figures.changed_bytes ? static_cast<long long>(*figures.changed_bytes) : -1LL,
               static_cast<unsigned long long>(figures.window_bytes),
               static_cast<unsigned long long>(figures.full_redraws),
               static_cast<unsigned long long>(figures.full_redraw_bytes), figures.screen.width,
               figures.screen.height, figures.first_present_epoch_us);
}

}  // namespace host
