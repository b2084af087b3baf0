// The canvas backend: the screen on the page's <canvas>, the page's keyboard and mouse,
// the browser's clock, or with --ticks the headless build's virtual clock.
//
// Implements: the initial screen on the canvas at once (the canvas starts empty), then
// presenting only the damage (its rectangles converted into an RGBA copy of the screen
// and put onto the canvas from there, rectangle by rectangle), the pointer hidden over the canvas while the program hides its cursor,
// the page's input (page_keys.h for the keyboard), the initial screen (the page's desktop
// picture or the built-in desktop), control.ini copied into the browser's storage after
// each wait, and the run's figures (--fps) at its end. Every wait yields to the browser:
// waiting with no deadline and no input sleeps until input comes; a run that never
// waits long (the virtual clock, a busy program) still yields at least every
// `yield_interval_ms` of real time, so the page never freezes.
// With a virtual clock the backend is the headless one (HeadlessBackend) fed with the
// page's input at the moment it comes: after N ticks the canvas shows what the headless
// build's snapshot shows; input never runs out, it is only not there yet.
// Does not implement: pointer warping (a page cannot move the visitor's pointer).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/headless/headless_backend.h"
#include "host/live/live_clock.h"
#include "host/live/live_figures.h"
#include "platform/backend.h"

namespace host::web {

struct CanvasOptions {
  win::ScreenSize screen;
  std::vector<std::uint32_t> desktop;  // screen.width * screen.height pixels
  std::int64_t start_seconds = 0;      // calendar time at the start, with a virtual clock
  bool virtual_clock = false;          // --ticks: the headless build's clock
  std::optional<std::int64_t> clock_seconds;  // --clock on the browser's clock
};

class CanvasBackend final : public win::Backend {
 public:
  static constexpr std::uint32_t yield_interval_ms = 10;

  explicit CanvasBackend(CanvasOptions options);
  ~CanvasBackend() override;

  win::ScreenSize screen_size() const override { return size_; }
  std::vector<std::uint32_t> take_initial_screen() override;
  std::uint32_t now_ms() override;
  std::int64_t calendar_seconds() override;
  win::WaitOutcome wait_input(std::optional<std::uint32_t> deadline_ms,
                              win::InputEvent& out) override;
  void present(const win::PixelView& screen, std::span<const win::PixelRect> damage,
               std::span<const win::SolidFill> fills) override;
  void cursor_changed(const win::CursorState& cursor) override;
  void warp_cursor(int, int) override {}
  bool stop_requested() override;

  // The tick limit was reached (virtual clock only).
  void request_stop();

 private:
  // Converts the rectangles of `screen` to RGBA and puts them onto the canvas; the
  // bytes put.
  std::uint64_t put(const win::PixelView& screen, std::span<const win::PixelRect> rects);
  bool take_page_event(win::InputEvent& out);
  // Hands every queued page event to the virtual clock's script, at its present time.
  void feed_virtual_clock();
  // Yields to the browser when the last yield lies `yield_interval_ms` back.
  void yield_if_due();
  win::WaitOutcome wait_virtual(std::optional<std::uint32_t> deadline_ms, win::InputEvent& out);
  win::WaitOutcome wait_real(std::optional<std::uint32_t> deadline_ms, win::InputEvent& out);

  win::ScreenSize size_;
  std::vector<std::uint32_t> desktop_;
  std::optional<std::int64_t> clock_seconds_;
  std::unique_ptr<HeadlessBackend> virtual_;  // with a virtual clock
  live::LiveClock clock_;                     // real time: the browser's clock
  std::uint32_t last_yield_ms_ = 0;
  // The screen as the canvas shows it, RGBA; each present converts its damage here.
  std::vector<std::uint32_t> rgba_;
  bool cursor_visible_ = true;
  bool cursor_text_ = false;
  bool figures_wanted_;
  LiveFigures figures_;
};

}  // namespace host::web
