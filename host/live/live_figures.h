// The figures that a live backend prints when it ends, for the benchmarks in bench/live.
//
// Contract: a backend asks live_figures_wanted() once (SPIEGELFLUG_STATS=1 in the
// environment) and, if so, prints its figures with print_live_figures when it goes: one
// line on stderr, "spiegelflug: stats:" and then name-value pairs, which the scripts read
// by name. A figure the backend does not know is -1.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/backend.h"

namespace host {

bool live_figures_wanted();

struct LiveFigures {
  std::uint32_t run_ms = 0;
  std::optional<std::uint32_t> window_open_ms;
  std::optional<std::uint32_t> first_present_ms;
  std::uint64_t presents = 0;
  std::uint64_t damaged_bytes = 0;  // of the screen, as the platform reported them
  std::optional<std::uint64_t> changed_bytes;  // of those, bytes whose value changed
  std::uint64_t window_bytes = 0;   // drawn into the window for the damage
  std::uint64_t full_redraws = 0;
  std::uint64_t full_redraw_bytes = 0;
  win::ScreenSize screen;
  long long first_present_epoch_us = -1;  // calendar time, so a script can count from launch
  // A compositor's backend only, printed when known: the surfaces' commits, the bytes
  // copied into their buffers, whether the framebuffer lies in a buffer itself.
  std::optional<std::uint64_t> commits;
  std::optional<std::uint64_t> copied_bytes;
  std::optional<bool> lent;
};

void print_live_figures(const LiveFigures& figures);

}  // namespace host
