// Input: the backend's key and mouse events become WM_KEYDOWN/WM_SYSKEYDOWN, mouse
// and non-client mouse messages, double-clicks and the close request.
//
// An event waits in input_ until the queue has nothing posted; it then becomes a message
// for the window that should have it at that moment (focus, capture, the window under
// the cursor). Taking the message commits it: key and button state, the double-click
// history, WM_SETCURSOR (which Windows sends before every mouse message) and the
// activation of a clicked top-level window.
#include <cstdlib>

#include "platform/user/geometry.h"
#include "platform/user/metrics.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

POINT clamped_to_screen(int x, int y, const ScreenSize& size) {
  return {clamp16(std::clamp(x, 0, std::max(size.width - 1, 0))),
          clamp16(std::clamp(y, 0, std::max(size.height - 1, 0)))};
}

// The message a button makes in the client area; non-client messages follow the
// same pattern from WM_NCLBUTTONDOWN.
UINT button_message(MouseButton button, bool down, bool double_click, bool client) {
  const UINT base = client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
  const UINT per_button = static_cast<UINT>(button) * 3;
  const UINT kind = double_click ? 2 : (down ? 0 : 1);
  return static_cast<UINT>(base + per_button + kind);
}

WPARAM button_flag(MouseButton button) {
  switch (button) {
    case MouseButton::left: return MK_LBUTTON;
    case MouseButton::right: return MK_RBUTTON;
    case MouseButton::middle: return MK_MBUTTON;
  }
  return 0;
}

WORD button_key(MouseButton button) {
  switch (button) {
    case MouseButton::left: return VK_LBUTTON;
    case MouseButton::right: return VK_RBUTTON;
    case MouseButton::middle: return VK_MBUTTON;
  }
  return 0;
}

}  // namespace

void User::queue_input(const InputEvent& event) {
  InputEvent e = event;
  const bool mouse = e.kind == InputEvent::Kind::mouse_move ||
                     e.kind == InputEvent::Kind::button_down ||
                     e.kind == InputEvent::Kind::button_up;
  if (mouse) {
    // The cursor is where the latest event put it, whether or not its message has
    // been taken yet.
    cursor_pos_ = clamped_to_screen(e.x, e.y, gdi_.screen_size());
    e.x = cursor_pos_.x;
    e.y = cursor_pos_.y;
  }
  // Moves that wait together make one WM_MOUSEMOVE, as in Windows.
  if (e.kind == InputEvent::Kind::mouse_move && !input_.empty() &&
      input_.back().event.kind == InputEvent::Kind::mouse_move) {
    input_.back() = {e, backend_.now_ms()};
    return;
  }
  input_.push_back({e, backend_.now_ms()});
}

void User::check_cursor_window() {
  cursor_check_pending_ = false;
  if (capture_) return;
  const HWND under = mouse_window_at(cursor_pos_);
  if (!under) return;
  const std::int16_t hit =
      accepts_input(under)
          ? static_cast<std::int16_t>(send(under, WM_NCHITTEST, 0, point_param(cursor_pos_.x, cursor_pos_.y)))
          : HTERROR;
  if (window(under) != nullptr) {
    send(under, WM_SETCURSOR, under.value(), MAKELONG(static_cast<WORD>(hit), WM_MOUSEMOVE));
  }
}

bool User::take_input(MSG& out, const MessageFilter& filter, bool remove) {
  if (remove && cursor_check_pending_ && input_.empty()) check_cursor_window();
  while (!input_.empty()) {
    const QueuedInput q = input_.front();
    InputTaking taking = InputTaking::dropped;
    switch (q.event.kind) {
      case InputEvent::Kind::close_request:
        taking = take_close_request(q, out, filter, remove);
        break;
      case InputEvent::Kind::key_down:
      case InputEvent::Kind::key_up:
        taking = take_key(q, out, filter, remove);
        break;
      case InputEvent::Kind::mouse_move:
      case InputEvent::Kind::button_down:
      case InputEvent::Kind::button_up:
        taking = take_mouse(q, out, filter, remove);
        break;
    }
    if (taking == InputTaking::taken) return true;
    if (taking == InputTaking::refused) return false;
  }
  return false;
}

User::InputTaking User::take_close_request(const QueuedInput& q, MSG& out,
                                           const MessageFilter& filter, bool remove) {
  if (!active_) {
    input_.pop_front();
    return InputTaking::dropped;
  }
  MSG m = make_message(active_, WM_SYSCOMMAND, SC_CLOSE, 0);
  m.time = q.time_ms;
  if (!filter.accepts(m) || !filter.accepts_window(m.hwnd, *this)) return InputTaking::refused;
  out = m;
  if (remove) input_.pop_front();
  return InputTaking::taken;
}

User::InputTaking User::take_key(const QueuedInput& q, MSG& out, const MessageFilter& filter,
                                 bool remove) {
  const InputEvent& e = q.event;
  const bool down = e.kind == InputEvent::Kind::key_down;
  const bool alt = has(e.modifiers, KeyModifier::alt);
  // Keys go to the focus; with no focus, to the active window as system keys. Alt
  // makes system keys, except with Ctrl (AltGr on many keyboards).
  bool system = (alt && !has(e.modifiers, KeyModifier::ctrl)) || e.virtual_key == VK_MENU;
  HWND target = focus_;
  if (!target) {
    target = active_;
    system = true;
  }
  if (!target || !accepts_input(target)) {
    input_.pop_front();
    return InputTaking::dropped;
  }
  const WORD vk = static_cast<WORD>(e.virtual_key & 0xFF);
  DWORD flags = 1;  // repeat count
  if (alt) flags |= DWORD{1} << 29;
  if (keys_down_[vk]) flags |= DWORD{1} << 30;
  if (!down) flags |= (DWORD{1} << 30) | (DWORD{1} << 31);
  const UINT message =
      down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  MSG m = make_message(target, message, vk, static_cast<LPARAM>(flags));
  m.time = q.time_ms;
  if (!filter.accepts(m) || !filter.accepts_window(m.hwnd, *this)) return InputTaking::refused;
  out = m;
  if (!remove) return InputTaking::taken;
  input_.pop_front();
  keys_down_[vk] = down;
  modifiers_ = e.modifiers;
  if (down && e.character != 0) {
    pending_character_ = PendingCharacter{vk, m.time, target, static_cast<char>(e.character)};
  } else {
    pending_character_.reset();
  }
  return InputTaking::taken;
}

User::InputTaking User::take_mouse(const QueuedInput& q, MSG& out, const MessageFilter& filter,
                                   bool remove) {
  const InputEvent& e = q.event;
  const POINT p{clamp16(e.x), clamp16(e.y)};
  const bool move = e.kind == InputEvent::Kind::mouse_move;
  const bool down = e.kind == InputEvent::Kind::button_down;
  if (move && p == last_mouse_message_pos_) {
    input_.pop_front();  // a move to where the cursor already was makes no message
    return InputTaking::dropped;
  }
  HWND target = capture_;
  std::int16_t hit = HTCLIENT;
  if (!target) {
    target = mouse_window_at(p);
    if (!target) {
      // The desktop takes the event; nothing of this task sees it.
      input_.pop_front();
      last_mouse_message_pos_ = p;
      return InputTaking::dropped;
    }
    hit = accepts_input(target)
              ? static_cast<std::int16_t>(send(target, WM_NCHITTEST, 0, point_param(p.x, p.y)))
              : HTERROR;
    if (window(target) == nullptr) return InputTaking::dropped;  // route it again
  }
  // A disabled window's WM_SETCURSOR names the client message it does not get.
  const bool client = hit == HTCLIENT || hit == HTERROR;
  bool double_click = false;
  if (down && last_click_ && last_click_->button == e.button && last_click_->window == target &&
      q.time_ms - last_click_->time_ms <= metrics::double_click_ms &&
      std::abs(p.x - last_click_->pos.x) <= metrics::double_click_box / 2 &&
      std::abs(p.y - last_click_->pos.y) <= metrics::double_click_box / 2) {
    // Client double-clicks only for classes that ask for them; non-client ones always.
    double_click = !client || (window(target)->window_class->style & CS_DBLCLKS) != 0;
  }
  WPARAM buttons = buttons_down_;
  if (!move) buttons = down ? (buttons | button_flag(e.button)) : (buttons & ~button_flag(e.button));

  MSG m;
  m.hwnd = target;
  m.time = q.time_ms;
  m.pt = p;
  if (move) {
    m.message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
  } else {
    m.message = button_message(e.button, down, double_click, client);
  }
  if (client) {
    // Moves carry no modifiers of their own: the keys held are the last ones seen.
    const KeyModifier held = move ? modifiers_ : e.modifiers;
    WPARAM keys = buttons;
    if (has(held, KeyModifier::shift)) keys |= MK_SHIFT;
    if (has(held, KeyModifier::ctrl)) keys |= MK_CONTROL;
    const RECT c = client_rect_on_screen(target);
    m.wParam = keys;
    m.lParam = point_param(p.x - c.left, p.y - c.top);
  } else {
    m.wParam = static_cast<WPARAM>(hit);
    m.lParam = point_param(p.x, p.y);
  }
  if (hit != HTERROR) {
    if (!filter.accepts(m) || !filter.accepts_window(m.hwnd, *this)) return InputTaking::refused;
    if (!remove) {
      out = m;
      return InputTaking::taken;
    }
  }

  // Taking the message: the state changes that go with it.
  input_.pop_front();
  last_mouse_message_pos_ = p;
  if (!move) {
    buttons_down_ = buttons & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
    modifiers_ = e.modifiers;
    keys_down_[button_key(e.button)] = down;
  }
  if (down) {
    if (double_click) {
      last_click_.reset();
    } else {
      last_click_ = Click{e.button, target, p, q.time_ms};
    }
    // Clicking an inactive top-level window activates it.
    const HWND top = top_level_of(target);
    if (hit != HTERROR && top != active_ && accepts_input(top)) activate(top, WA_CLICKACTIVE);
  }
  if (!capture_ && window(target) != nullptr) {
    send(target, WM_SETCURSOR, target.value(),
         MAKELONG(static_cast<WORD>(hit), static_cast<WORD>(m.message)));
  }
  if (hit == HTERROR || window(target) == nullptr) return InputTaking::dropped;
  out = m;
  return InputTaking::taken;
}

std::int16_t User::key_state(std::int16_t virtual_key) const {
  constexpr auto down = static_cast<std::int16_t>(-0x8000);
  switch (virtual_key) {
    case VK_SHIFT: return has(modifiers_, KeyModifier::shift) ? down : std::int16_t{0};
    case VK_CONTROL: return has(modifiers_, KeyModifier::ctrl) ? down : std::int16_t{0};
    case VK_MENU: return has(modifiers_, KeyModifier::alt) ? down : std::int16_t{0};
    default: break;
  }
  if (virtual_key < 0 || virtual_key > 0xFF) return 0;
  return keys_down_[static_cast<std::size_t>(virtual_key)] ? down : std::int16_t{0};
}

}  // namespace win::user
