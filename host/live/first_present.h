// The window of a live run, opened at the first present or wait and not earlier, and
// the moments that its figures report.
//
// Contract: a live backend holds one FirstPresent and calls open() at the top of
// present() and wait_input(): a saver that ends at once (another copy runs) shows
// nothing. open() covers the other monitors first (host/monitors/monitor_cover.h) and hands what
// that returned to the backend's own opening; the backend's opening throws
// win::RunInterrupted when its window cannot open, and is tried again at the next call.
// note_present() after each frame that went to the display.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "host/live/live_clock.h"
#include "host/live/live_figures.h"
#include "host/monitors/monitor_cover.h"

namespace host::live {

class FirstPresent {
 public:
  explicit FirstPresent(const LiveClock& clock, std::function<CoverStart()> on_window_open = nullptr)
      : clock_(clock), on_window_open_(std::move(on_window_open)) {}

  template <class Open>
  void open(Open&& open_window) {
    if (window_open_ms_) return;
    CoverStart covers;
    if (on_window_open_) covers = std::exchange(on_window_open_, nullptr)();
    std::forward<Open>(open_window)(std::move(covers));
    window_open_ms_ = clock_.now_ms();
  }
  bool opened() const { return window_open_ms_.has_value(); }

  void note_present() {
    if (first_present_ms_) return;
    first_present_ms_ = clock_.now_ms();
    first_present_epoch_us_ = epoch_us();
  }

  // The run's moments in `figures`: its length, the window's opening, the first frame.
  void fill(LiveFigures& figures) const {
    figures.run_ms = clock_.now_ms();
    figures.window_open_ms = window_open_ms_;
    figures.first_present_ms = first_present_ms_;
    figures.first_present_epoch_us = first_present_epoch_us_;
  }

 private:
  const LiveClock& clock_;
  std::function<CoverStart()> on_window_open_;
  std::optional<std::uint32_t> window_open_ms_;
  std::optional<std::uint32_t> first_present_ms_;
  long long first_present_epoch_us_ = -1;
};

}  // namespace host::live
