/*
 * Carries input from the page to the platform and pixels the other way. The constructor hands the
 * page a pointer to one RGBA buffer, and each later put converts pixels into that buffer before
 * asking the page to paint them. Waiting follows one of two paths, chosen by whether a headless
 * backend was created: either that backend is fed the page's events and decides the outcome, or
 * the event queue and the browser's clock decide it. Both paths share the time of the last yield,
 * so a busy run still lets the browser work.
 */
#include "host/web/canvas_backend.h"

#include <cstdint>
#include <utility>

#include "host/web/page.h"
#include "host/web/page_keys.h"

namespace host::web {

namespace {

// Any number but 1 and 2 gives left, so the result is a valid button for mouse moves too.
win::MouseButton button_of(int page_button) {
  switch (page_button) {
    case 1:
      return win::MouseButton::middle;
    case 2:
      return win::MouseButton::right;
    default:
      return win::MouseButton::left;
  }
}

win::InputEvent input_event(const page::PageEvent& event) {
  using Kind = win::InputEvent::Kind;
  if (event.kind == page::PageEvent::key_down || event.kind == page::PageEvent::key_up) {
    return page_key_event(event.kind == page::PageEvent::key_down, event.key, event.code,
                          {event.shift != 0, event.ctrl != 0, event.alt != 0, event.alt_graph != 0});
  }
  win::InputEvent out;
  // Key kinds have already returned above, so what is neither a move nor a press is a release.
  out.kind = event.kind == page::PageEvent::mouse_move    ? Kind::mouse_move
             : event.kind == page::PageEvent::button_down ? Kind::button_down
                                                          : Kind::button_up;
  out.button = button_of(event.button);
  out.x = event.x;
  out.y = event.y;
  win::KeyModifier modifiers = win::KeyModifier::none;
  if (event.shift != 0) modifiers = modifiers | win::KeyModifier::shift;
  if (event.ctrl != 0) modifiers = modifiers | win::KeyModifier::ctrl;
  if (event.alt != 0) modifiers = modifiers | win::KeyModifier::alt;
  out.modifiers = modifiers;
  return out;
}

}  // namespace

CanvasBackend::CanvasBackend(CanvasOptions options)
    : size_(options.screen),
      desktop_(std::move(options.desktop)),
      clock_seconds_(options.clock_seconds),
      figures_wanted_(live_figures_wanted()) {
  // The desktop moves on into the headless backend, which leaves desktop_ without it;
  // take_initial_screen must therefore ask virtual_ first.
  if (options.virtual_clock) {
    virtual_ = std::make_unique<HeadlessBackend>(size_, std::move(desktop_), options.start_seconds,
                                                 std::vector<TimedInput>{});
  }
  // One element per pixel, sized once: the page keeps the raw pointer passed to start, so a later
  // reallocation would leave it painting from freed memory.
  rgba_.resize(std::size_t(size_.width) * std::size_t(size_.height));
  page::start(size_.width, size_.height, reinterpret_cast<const std::uint8_t*>(rgba_.data()));
  figures_.screen = size_;
  figures_.window_open_ms = 0;
}

CanvasBackend::~CanvasBackend() {
  if (!figures_wanted_) return;
  figures_.run_ms = clock_.now_ms();
  print_live_figures(figures_);
}

std::vector<std::uint32_t> CanvasBackend::take_initial_screen() {
  // Without a virtual clock this moves desktop_ out, so the picture can be taken only once.
  std::vector<std::uint32_t> screen = virtual_ ? virtual_->take_initial_screen() : std::move(desktop_);
  // The canvas starts empty; the desktop is on the screen before anything is drawn.
  const win::PixelRect whole{0, 0, size_.width, size_.height};
  // Calling put directly, not present, keeps this first picture out of the run's figures.
  put({screen.data(), size_.width, size_.height, size_.width}, std::span(&whole, 1));
  return screen;
}

std::uint32_t CanvasBackend::now_ms() { return virtual_ ? virtual_->now_ms() : clock_.now_ms(); }

std::int64_t CanvasBackend::calendar_seconds() {
  if (virtual_) return virtual_->calendar_seconds();
  // Whole seconds of the run are added to the given start: a start of 1000 after 2500 ms gives
  // 1002.
  if (clock_seconds_) return *clock_seconds_ + clock_.now_ms() / 1000;
  return live::calendar_seconds();
}

// On the browser's clock there is nothing to stop, so this stays false and request_stop has no
// effect.
bool CanvasBackend::stop_requested() { return virtual_ && virtual_->stop_requested(); }

void CanvasBackend::request_stop() {
  if (virtual_) virtual_->request_stop();
}

bool CanvasBackend::take_page_event(win::InputEvent& out) {
  page::PageEvent event;
  if (!page::next_event(event)) return false;
  out = input_event(event);
  return true;
}

// Uses virtual_ without testing it, so it may be called only with a virtual clock.
void CanvasBackend::feed_virtual_clock() {
  win::InputEvent event;
  while (take_page_event(event)) virtual_->push_input({virtual_->now_ms(), event});
}

void CanvasBackend::yield_if_due() {
  // With the last yield at 100 ms, a call at 109 returns at once and a call at 110 yields.
  if (clock_.now_ms() - last_yield_ms_ < yield_interval_ms) return;
  page::wait(0);
  // The clock is read again because the wait itself took time; the interval counts from its
  // return.
  last_yield_ms_ = clock_.now_ms();
}

win::WaitOutcome CanvasBackend::wait_input(std::optional<std::uint32_t> deadline_ms,
                                           win::InputEvent& out) {
  // The profile code wrote control.ini, if at all, in the messages just handled.
  page::store_profile();
  return virtual_ ? wait_virtual(deadline_ms, out) : wait_real(deadline_ms, out);
}

win::WaitOutcome CanvasBackend::wait_virtual(std::optional<std::uint32_t> deadline_ms,
                                             win::InputEvent& out) {
  // Yielding first lets the browser queue new events, which then reach the script before the
  // headless backend picks its outcome.
  yield_if_due();
  feed_virtual_clock();
  win::WaitOutcome outcome = virtual_->wait_input(deadline_ms, out);
  // Nothing is due and no timer runs: the page's input is the only thing that can come.
  while (outcome == win::WaitOutcome::never) {
    // A wake that brings no event gives `never` again, and the loop goes back to sleep.
    page::wait(-1);
    last_yield_ms_ = clock_.now_ms();
    feed_virtual_clock();
    outcome = virtual_->wait_input(deadline_ms, out);
  }
  return outcome;
}

win::WaitOutcome CanvasBackend::wait_real(std::optional<std::uint32_t> deadline_ms,
                                          win::InputEvent& out) {
  yield_if_due();
  for (;;) {
    // Queued input is tested before the deadline, so an event wins over a deadline that has
    // already passed; a later call reports the deadline once the queue is empty.
    if (take_page_event(out)) return win::WaitOutcome::event;
    if (deadline_ms) {
      const std::int32_t remaining = clock_.until(*deadline_ms);
      // Returning here also keeps a negative remainder from page::wait, which would take it as a
      // wait without limit.
      if (remaining <= 0) return win::WaitOutcome::deadline;
      page::wait(remaining);
    } else {
      page::wait(-1);
    }
    last_yield_ms_ = clock_.now_ms();
  }
}

void CanvasBackend::present(const win::PixelView& screen, std::span<const win::PixelRect> damage,
                            std::span<const win::SolidFill> /*fills*/) {
  if (damage.empty()) return;
  const std::uint64_t bytes = put(screen, damage);
  // Exactly the damage is put onto the canvas, so both counters grow by the same amount.
  figures_.damaged_bytes += bytes;
  figures_.window_bytes += bytes;
  ++figures_.presents;
  if (!figures_.first_present_ms) {
    figures_.first_present_ms = clock_.now_ms();
    figures_.first_present_epoch_us = live::epoch_us();
  }
}

// Nothing is clipped here: the rectangles must lie inside both `screen` and the RGBA copy. Right
// and bottom are exclusive, so left 10 and right 14 cover four columns.
std::uint64_t CanvasBackend::put(const win::PixelView& screen,
                                 std::span<const win::PixelRect> rects) {
  std::uint64_t bytes = 0;
  for (const win::PixelRect& rect : rects) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) continue;
    for (int y = rect.top; y < rect.bottom; ++y) {
      // Source rows lie screen.stride pixels apart and target rows size_.width, so the source may
      // have padding at the end of its rows.
      const std::uint32_t* from = screen.pixels + std::ptrdiff_t(y) * screen.stride + rect.left;
      std::uint32_t* to = rgba_.data() + std::ptrdiff_t(y) * size_.width + rect.left;
      for (int x = 0; x < width; ++x) {
        // 0x00RRGGBB into the bytes R, G, B, A of little-endian memory.
        const std::uint32_t p = from[x];
        // 0x00112233 becomes 0xFF332211, which lies in memory as 11 22 33 FF; the top byte makes
        // the pixel opaque.
        to[x] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
      }
    }
    // Asked only after the whole rectangle is converted, since the page paints from rgba_.
    page::put_pixels(rect.left, rect.top, width, height);
    bytes += std::uint64_t(width) * std::uint64_t(height) * 4;
  }
  return bytes;
}

// The page knows just two shapes, text and everything else, so a change between two other shapes
// does not reach it.
void CanvasBackend::cursor_changed(const win::CursorState& cursor) {
  const bool text = cursor.shape == win::text_cursor_shape;
  if (cursor.visible == cursor_visible_ && text == cursor_text_) return;
  cursor_visible_ = cursor.visible;
  cursor_text_ = text;
  page::show_cursor(cursor_visible_, cursor_text_);
}

}  // namespace host::web
