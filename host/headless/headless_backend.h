// Headless backend: the screen lives in memory, time is a virtual clock, input is a
// script of timed events.
//
// Implements: screen size, the initial screen image, the virtual clock (starts at 0 ms,
// jumps to the next input event or timer deadline), calendar time (fixed start plus the
// virtual clock), scripted input in time order, the stop request of a tick limit or of
// SIGINT/SIGTERM (once host::install_stop_signals ran).
// Does not implement: presenting (a no-op: the framebuffer is read at the end), a
// cursor overlay (the cursor is never part of a snapshot), pointer warping.
#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace host {

// An input event and the virtual time at which it comes.
struct TimedInput {
  std::uint32_t time_ms = 0;
  win::InputEvent event;
};

class HeadlessBackend final : public win::Backend {
 public:
  // `desktop` holds width * height pixels (0x00RRGGBB); `script` must be in time order.
  HeadlessBackend(win::ScreenSize size, std::vector<std::uint32_t> desktop,
                  std::int64_t start_seconds, std::vector<TimedInput> script);

  win::ScreenSize screen_size() const override { return size_; }
  std::vector<std::uint32_t> take_initial_screen() override { return std::move(desktop_); }
  std::uint32_t now_ms() override { return now_ms_; }
  std::int64_t calendar_seconds() override { return start_seconds_ + now_ms_ / 1000; }
  win::WaitOutcome wait_input(std::optional<std::uint32_t> deadline_ms,
                              win::InputEvent& out) override;
  void present(const win::PixelView&, std::span<const win::PixelRect>,
               std::span<const win::SolidFill>) override {}
  void cursor_changed(const win::CursorState&) override {}
  void warp_cursor(int, int) override {}
  bool stop_requested() override;

  // Asks the run to end at the next GetMessage (a tick limit was reached).
  void request_stop() { stop_ = true; }
  // Adds an event at the end of the script; its time must not lie before the last one.
  void push_input(TimedInput input);
  std::size_t pending_input() const { return script_.size(); }

 private:
  win::ScreenSize size_;
  std::vector<std::uint32_t> desktop_;  // until the framebuffer takes it
  std::int64_t start_seconds_;
  std::deque<TimedInput> script_;
  std::uint32_t now_ms_ = 0;
  bool stop_ = false;
};

}  // namespace host
