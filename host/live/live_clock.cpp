/*
 * Supplies a live run's times: a steady count for measuring and waiting, which setting the
 * system's clock does not move, and calendar times, which may jump with it.
 */
#include "host/live/live_clock.h"

#include <chrono>
#include <ctime>

namespace host::live {

std::uint64_t steady_ms() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

std::int64_t calendar_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

long long epoch_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace host::live
