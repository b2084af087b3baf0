// The clock of a live run: milliseconds since the backend started, and calendar time.
//
// Contract: each live backend keeps one LiveClock, made when the backend starts, and
// answers Backend::now_ms() and calendar_seconds() from it. The ticks come from the
// monotonic clock unless a backend that waits through a library's own timed wait names
// that library's tick source, so that a wait ends exactly at a deadline of this clock
// and never a millisecond before it (which would cost a second wake-up).
#pragma once

#include <cstdint>

namespace host::live {

// Milliseconds of a monotonic source, from any origin.
using TickSource = std::uint64_t (*)();

// The monotonic clock in milliseconds.
std::uint64_t steady_ms();
// Calendar time in seconds since the epoch.
std::int64_t calendar_seconds();
// Calendar time in microseconds since the epoch, so that a benchmark can count from the
// program's launch.
long long epoch_us();

class LiveClock {
 public:
  explicit LiveClock(TickSource ticks = steady_ms) : ticks_(ticks), start_(ticks()) {}

  std::uint32_t now_ms() const { return static_cast<std::uint32_t>(ticks_() - start_); }
  // Signed milliseconds from now to `deadline_ms`, so a deadline passed is <= 0.
  std::int32_t until(std::uint32_t deadline_ms) const {
    return static_cast<std::int32_t>(deadline_ms - now_ms());
  }

 private:
  TickSource ticks_;
  std::uint64_t start_;
};

}  // namespace host::live
