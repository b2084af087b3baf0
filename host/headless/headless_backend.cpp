/*
 * Runs a program on scripted input without real time passing: wait_input alone moves the clock,
 * straight to the next event or to the deadline, whichever comes first.
 */
#include "host/headless/headless_backend.h"

#include <algorithm>
#include <stdexcept>

#include "host/live/stop_signal.h"

namespace host {

HeadlessBackend::HeadlessBackend(win::ScreenSize size, std::vector<std::uint32_t> desktop,
                                 std::int64_t start_seconds, std::vector<TimedInput> script)
    : size_(size),
      desktop_(std::move(desktop)),
      start_seconds_(start_seconds),
      script_(script.begin(), script.end()) {
  // Measures the member because the parameter has been moved from by now.
  if (desktop_.size() != static_cast<std::size_t>(size_.width) * size_.height) {
    throw std::invalid_argument("headless desktop picture does not match the screen size");
  }
}

win::WaitOutcome HeadlessBackend::wait_input(std::optional<std::uint32_t> deadline_ms,
                                             win::InputEvent& out) {
  // An event due exactly at the deadline wins over it; without a deadline the next event is taken
  // however late it is.
  if (!script_.empty() && (!deadline_ms || script_.front().time_ms <= *deadline_ms)) {
    // An event scripted for a time already passed comes at once.
    now_ms_ = std::max(now_ms_, script_.front().time_ms);
    out = script_.front().event;
    script_.pop_front();
    return win::WaitOutcome::event;
  }
  if (!deadline_ms) return win::WaitOutcome::never;
  now_ms_ = std::max(now_ms_, *deadline_ms);
  return win::WaitOutcome::deadline;
}

bool HeadlessBackend::stop_requested() { return stop_ || stop_signal() != 0; }

void HeadlessBackend::push_input(TimedInput input) { script_.push_back(input); }

}  // namespace host
