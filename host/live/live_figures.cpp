/*
 * Formats a live run's figures as one line of name-value pairs on stderr, if the environment asks
 * for them. The fixed figures come first, with -1 for an unknown one, and the optional compositor
 * figures are appended only when present.
 */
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

// Only the exact value "1" turns the figures on; "true" or "01" does not.
bool live_figures_wanted() {
  const char* value = std::getenv("SPIEGELFLUG_STATS");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

void print_live_figures(const LiveFigures& figures) {
  char line[512];
  // snprintf returns the length the whole text would need, so `used` can exceed the buffer after a
  // cut.
  int used = std::snprintf(
      line, sizeof line,
      "spiegelflug: stats: run_ms %u window_open_ms %lld first_present_ms %lld "
      "presents %llu damaged_bytes %llu changed_bytes %lld window_bytes %llu "
      "full_redraws %llu full_redraw_bytes %llu screen %dx%d first_present_epoch_us %lld",
      figures.run_ms, or_unknown(figures.window_open_ms), or_unknown(figures.first_present_ms),
      static_cast<unsigned long long>(figures.presents),
      static_cast<unsigned long long>(figures.damaged_bytes),
      figures.changed_bytes ? static_cast<long long>(*figures.changed_bytes) : -1LL,
      static_cast<unsigned long long>(figures.window_bytes),
      static_cast<unsigned long long>(figures.full_redraws),
      static_cast<unsigned long long>(figures.full_redraw_bytes), figures.screen.width,
      figures.screen.height, figures.first_present_epoch_us);
  const auto add = [&](const char* name, long long value) {
    // Without this test a cut line would make the remaining size wrap around and the write start
    // past the buffer; a negative `used` means formatting failed.
    if (used >= 0 && static_cast<std::size_t>(used) < sizeof line) {
      used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " %s %lld",
                            name, value);
    }
  };
  if (figures.commits) add("commits", static_cast<long long>(*figures.commits));
  if (figures.copied_bytes) add("copied_bytes", static_cast<long long>(*figures.copied_bytes));
  if (figures.lent) add("lent", *figures.lent ? 1 : 0);
  // One write, so that the line of each saver of a group stays whole on a shared stderr.
  std::fprintf(stderr, "%s\n", line);
}

}  // namespace host
