// GetMessage and PeekMessage: the order of the message sources, and the one place
// where the task waits.
//
// As in Windows, posted messages come first, then WM_QUIT, then input, then WM_PAINT,
// and WM_TIMER last. Input, paint and timer messages are made only when they are
// taken, so that each reflects the state of that moment. When nothing is there,
// GetMessage presents the damage, brings the cursor overlay up to date and waits in the
// backend until the next input or the next timer: it never spins.
#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/platform.h"
#include "platform/user/resource_fault.h"
#include "platform/user/user.h"

namespace win::user {

bool User::take_message(MSG& out, const MessageFilter& filter, bool remove) {
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (filter.accepts(*it) && filter.accepts_window(it->hwnd, *this)) {
      out = *it;
      if (remove) posted_.erase(it);
      return true;
    }
  }
  if (quit_code_) {
    out = make_message({}, WM_QUIT, static_cast<WPARAM>(*quit_code_), 0);
    if (remove) quit_code_.reset();
    return true;
  }
  if (take_input(out, filter, remove)) return true;
  if (take_paint(out, filter)) return true;
  return take_timer(out, filter, remove);
}

void User::poll_input() {
  // Input that is already there is taken without waiting: a deadline of now.
  InputEvent event;
  while (backend_.wait_input(backend_.now_ms(), event) == WaitOutcome::event) {
    queue_input(event);
  }
}

std::optional<std::uint32_t> User::next_deadline(const MessageFilter& filter) const {
  MSG probe;
  probe.message = WM_TIMER;
  if (!filter.accepts(probe)) return std::nullopt;
  std::optional<std::uint64_t> earliest;
  for (const Timer& t : timers_) {
    if (!filter.accepts_window(t.window, *this)) continue;
    if (!earliest || t.due_ms < *earliest) earliest = t.due_ms;
  }
  if (!earliest) return std::nullopt;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(*earliest, std::numeric_limits<std::uint32_t>::max()));
}

void User::present_and_update_cursor() {
  const gdi::Framebuffer::Update update = gdi_.take_update(backend_.wants_fills());
  if (!update.damage.empty() || !update.fills.empty())
    backend_.present(update.screen, update.damage, update.fills);
  const CursorState cursor = cursor_state();
  if (!shown_cursor_ || shown_cursor_->visible != cursor.visible ||
      shown_cursor_->x != cursor.x || shown_cursor_->y != cursor.y ||
      shown_cursor_->shape != cursor.shape) {
    backend_.cursor_changed(cursor);
    shown_cursor_ = cursor;
  }
}

bool User::take_or_wait(MSG& out, const MessageFilter& filter) {
  poll_input();
  if (take_message(out, filter, true)) return true;
  present_and_update_cursor();
  InputEvent event;
  switch (backend_.wait_input(next_deadline(filter), event)) {
    case WaitOutcome::event:
      queue_input(event);
      break;
    case WaitOutcome::deadline:
      break;  // a timer is due now
    case WaitOutcome::never:
      throw RunInterrupted{RunResult::Ending::stalled,
                           "GetMessage would wait for ever: no input can come any more "
                           "and no timer runs"};
  }
  return false;
}

void User::pause_after_fault(const std::exception& failure) {
  resource_faults_.report("waiting for a message", failure);
  // The run goes on, as a saver that covers the screen must: a short pause gives the
  // resource time to come back and keeps a lasting fault from spinning. Input of the
  // pause is lost, as input is that Windows has no memory to queue.
  constexpr std::uint32_t fault_pause_ms = 100;
  InputEvent ignored;
  if (backend_.wait_input(backend_.now_ms() + fault_pause_ms, ignored) == WaitOutcome::never) {
    throw RunInterrupted{RunResult::Ending::stalled,
                         "GetMessage would wait for ever: no input can come any more "
                         "and no timer runs"};
  }
}

BOOL User::get_message(MSG& out, const MessageFilter& filter) {
  for (;;) {
    if (backend_.stop_requested()) throw RunInterrupted{RunResult::Ending::stopped, {}};
    try {
      if (take_or_wait(out, filter)) return out.message == WM_QUIT ? FALSE : TRUE;
    } catch (const std::bad_alloc& failure) {
      pause_after_fault(failure);
    } catch (const std::runtime_error& failure) {
      pause_after_fault(failure);
    }
  }
}

BOOL User::peek_message(MSG& out, const MessageFilter& filter, bool remove) {
  poll_input();
  return take_message(out, filter, remove) ? TRUE : FALSE;
}

}  // namespace win::user
