/*
 * Sets up the USER state and answers the basic questions about windows that the other user files
 * build on. Handles are resolved through one table, and an unknown handle gives null, which the
 * queries turn into an empty or false answer. Questions about ancestry, visibility and input climb
 * from a window through its parents until they reach one that is not a child. Messages made here
 * are stamped with the backend clock and the current cursor position.
 */
#include "platform/user/user.h"

#include "platform/user/dialog_manager.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

#include <stdexcept>
#include <string>

namespace win::user {

void unsupported(std::string_view what) {
  throw std::logic_error("spiegelflug: user: " + std::string(what));
}

User::User(Backend& backend, Faults& faults, kernel::Kernel& kernel, gdi::Gdi& gdi)
    : backend_(backend), faults_(faults), kernel_(kernel), gdi_(gdi) {
  // The cursor starts at the centre of the screen; a live host moves it to the real
  // pointer with its first mouse event.
  const ScreenSize size = gdi_.screen_size();
  // Integer division: a 640 by 480 screen gives (320, 240).
  cursor_pos_ = {static_cast<std::int16_t>(size.width / 2),
                 static_cast<std::int16_t>(size.height / 2)};
  last_mouse_message_pos_ = cursor_pos_;
}

// Windows that are still there when the platform ends are freed without messages: no
// window procedure may run while the platform is being taken down.
User::~User() = default;

void User::set_dispatch_observer(std::function<void(const MSG&)> observer) {
  dispatch_observer_ = std::move(observer);
}

std::vector<HWND> User::top_level_windows() const { return top_levels_; }

// The list is a copy, so a caller can walk it while windows are created or destroyed.
std::vector<HWND> User::child_windows(HWND parent) const {
  const Window* w = window(parent);
  return w != nullptr ? w->children : std::vector<HWND>{};
}

std::vector<Timer> User::timers() const { return timers_; }

gdi::Region User::update_region(HWND hwnd) const {
  const Window* w = window(hwnd);
  return w != nullptr ? w->update : gdi::Region();
}

// The table keeps ownership. The pointer dies with the window, so look it up again after sending a
// message.
Window* User::window(HWND hwnd) {
  std::unique_ptr<Window>* w = windows_.find(hwnd.value());
  return w != nullptr ? w->get() : nullptr;
}

const Window* User::window(HWND hwnd) const {
  const std::unique_ptr<Window>* w = windows_.find(hwnd.value());
  return w != nullptr ? w->get() : nullptr;
}

HWND User::top_level_of(HWND hwnd) const {
  const Window* w = window(hwnd);
  while (w != nullptr && w->is_child()) {
    const Window* parent = window(w->parent);
    // If a parent is no longer in the table, the climb ends at the last window found.
    if (parent == nullptr) break;
    w = parent;
  }
  return w != nullptr ? w->handle : HWND();
}

bool User::is_within(HWND hwnd, HWND ancestor) const {
  for (const Window* w = window(hwnd); w != nullptr; w = w->is_child() ? window(w->parent) : nullptr) {
    if (w->handle == ancestor) return true;
  }
  return false;
}

bool User::is_shown(HWND hwnd) const {
  for (const Window* w = window(hwnd); w != nullptr; w = w->is_child() ? window(w->parent) : nullptr) {
    if (!w->visible_flag()) return false;
  }
  // For an unknown handle the loop never runs, so this check is what makes the answer false.
  return window(hwnd) != nullptr;
}

bool User::accepts_input(HWND hwnd) const {
  for (const Window* w = window(hwnd); w != nullptr; w = w->is_child() ? window(w->parent) : nullptr) {
    if (!w->enabled_flag()) return false;
  }
  // As in is_shown, an unknown handle must not pass as enabled.
  return window(hwnd) != nullptr;
}

MSG User::make_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = backend_.now_ms();
  m.pt = cursor_pos_;
  return m;
}

}  // namespace win::user
