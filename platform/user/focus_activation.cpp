// The keyboard focus and the active window.
//
// Activation follows Windows: the old active window gets WM_NCACTIVATE(FALSE) and may
// refuse by answering FALSE, in which case nothing changes; otherwise it gets
// WM_ACTIVATE(WA_INACTIVE), and the new one WM_ACTIVATEAPP when the task was not
// active, WM_NCACTIVATE(TRUE) and WM_ACTIVATE. The new active window comes to the top.
#include "platform/user/user.h"

namespace win::user {

bool User::activate(HWND hwnd, WPARAM how, Refusal refusal) {
  if (hwnd == active_) return true;
  if (hwnd && (window(hwnd) == nullptr || window(hwnd)->is_child())) return false;
  const HWND old = active_;
  if (old && window(old) != nullptr) {
    const bool gives_up = send(old, WM_NCACTIVATE, FALSE, 0) != 0;
    if (!gives_up && refusal == Refusal::respected) return false;
    if (active_ != old) return active_ == hwnd;  // its handler activated another window
    send(old, WM_ACTIVATE, WA_INACTIVE, MAKELONG(hwnd.value(), 0));
    if (active_ != old) return active_ == hwnd;
  }
  active_ = hwnd;
  if (!hwnd) {
    if (task_active_ && window(old) != nullptr) send(old, WM_ACTIVATEAPP, FALSE, 0);
    task_active_ = false;
    return true;
  }
  bring_to_top(hwnd);
  if (!task_active_) {
    task_active_ = true;
    send(hwnd, WM_ACTIVATEAPP, TRUE, 0);
  }
  if (active_ == hwnd) send(hwnd, WM_NCACTIVATE, TRUE, 0);
  if (active_ == hwnd) send(hwnd, WM_ACTIVATE, how, MAKELONG(old.value(), 0));
  return true;
}

void User::pass_activation_from(HWND hwnd) {
  const Window* w = window(hwnd);
  if (w == nullptr) return;
  const auto can_take = [&](HWND other) {
    const Window* o = window(other);
    return o != nullptr && other != hwnd && !o->destroying && !o->is_child() &&
           is_shown(other) && o->enabled_flag();
  };
  // The owner first, as when a dialog closes; then the next window in z-order.
  HWND next;
  if (w->owner && can_take(w->owner)) {
    next = w->owner;
  } else {
    for (HWND top : top_levels_) {
      if (can_take(top)) {
        next = top;
        break;
      }
    }
  }
  activate(next, WA_ACTIVE, Refusal::overridden);
}

HWND User::set_focus(HWND hwnd) {
  if (hwnd && window(hwnd) == nullptr) return {};
  const HWND previous = focus_;
  if (hwnd == focus_) return previous;
  if (hwnd) {
    // The focus lies in the active window: setting it activates its top-level window.
    const HWND top = top_level_of(hwnd);
    if (top != active_ && !activate(top, WA_ACTIVE)) return {};
    if (window(hwnd) == nullptr) return {};
    if (focus_ == hwnd) return previous;
  }
  const HWND losing = focus_;
  focus_ = hwnd;
  if (losing && window(losing) != nullptr) send(losing, WM_KILLFOCUS, hwnd.value(), 0);
  if (hwnd && focus_ == hwnd && window(hwnd) != nullptr) {
    send(hwnd, WM_SETFOCUS, losing.value(), 0);
  }
  return previous;
}

}  // namespace win::user
