// System timers: SetTimer, KillTimer and the WM_TIMER messages they make.
//
// A timer of interval T set at time S is due at S+T, S+2T, ... on the backend clock.
// It makes one WM_TIMER at a time: when the message is taken, the next due time is
// the first multiple after now, so a late task skips ticks instead of piling them up.
#include <algorithm>

#include "platform/user/user.h"

namespace win::user {

UINT User::set_timer(HWND hwnd, UINT id, UINT elapse_ms, TIMERPROC procedure) {
  if (faults_.should_fail(Service::SetTimer)) return 0;
  if (hwnd && window(hwnd) == nullptr) return 0;
  if (!hwnd) {
    // A timer without a window gets an id of the system's choosing.
    id = 1;
    while (std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) { return !t.window && t.id == id; })) {
      if (id == 0xFFFF) return 0;
      ++id;
    }
  }
  auto found = std::find_if(
      timers_.begin(), timers_.end(), [&](const Timer& t) { return t.window == hwnd && t.id == id; });
  Timer& t = found != timers_.end() ? *found : timers_.emplace_back();
  t.window = hwnd;
  t.id = id;
  // An interval of 0 would make a timer that is always due; Windows takes it as the
  // shortest interval it has.
  t.interval_ms = std::max<UINT>(elapse_ms, 1);
  t.procedure = procedure;
  t.start_ms = backend_.now_ms();
  t.due_ms = t.start_ms + t.interval_ms;
  return id != 0 ? id : 1;
}

BOOL User::kill_timer(HWND hwnd, UINT id) {
  const auto removed = std::erase_if(
      timers_, [&](const Timer& t) { return t.window == hwnd && t.id == id; });
  return removed != 0 ? TRUE : FALSE;
}

void User::kill_timers_of(HWND hwnd) {
  std::erase_if(timers_, [&](const Timer& t) { return t.window == hwnd; });
}

bool User::take_timer(MSG& out, const MessageFilter& filter, bool remove) {
  const std::uint64_t now = backend_.now_ms();
  Timer* due = nullptr;
  for (Timer& t : timers_) {
    if (t.due_ms > now || !filter.accepts_window(t.window, *this)) continue;
    if (due == nullptr || t.due_ms < due->due_ms) due = &t;
  }
  if (due == nullptr) return false;
  // lParam is non-zero for a timer with a procedure, which DispatchMessage then calls.
  const MSG tick = make_message(due->window, WM_TIMER, due->id, due->procedure != nullptr ? 1 : 0);
  if (!filter.accepts(tick)) return false;
  out = tick;
  if (remove) {
    const std::uint64_t periods = (now - due->start_ms) / due->interval_ms + 1;
    due->due_ms = due->start_ms + periods * due->interval_ms;
  }
  return true;
}

}  // namespace win::user
