// The mouse cursor: its show count, shape and position, and the mouse capture.
//
// The cursor is an overlay that the host draws; the backend learns of changes before
// each wait (cursor_changed) and of SetCursorPos at once (warp_cursor).
#include <algorithm>

#include "platform/user/geometry.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

CursorState User::cursor_state() const {
  CursorState state;
  state.visible = cursor_count_ >= 0 && static_cast<bool>(cursor_shape_);
  state.x = cursor_pos_.x;
  state.y = cursor_pos_.y;
  state.shape = cursor_shape_.value();
  return state;
}

std::int16_t User::show_cursor(bool show) {
  cursor_count_ = static_cast<std::int16_t>(cursor_count_ + (show ? 1 : -1));
  return cursor_count_;
}

HCURSOR User::set_cursor(HCURSOR cursor) {
  const HCURSOR previous = cursor_shape_;
  cursor_shape_ = cursor;
  return previous;
}

HCURSOR User::load_cursor(HINSTANCE instance, LPCSTR name) const {
  // The system cursors' handles are their resource numbers, which the host knows
  // how to draw.
  if (!instance && IS_INTRESOURCE(name)) {
    const auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    if (id == arrow_cursor_shape || id == text_cursor_shape) return HCURSOR(id);
  }
  unsupported("LoadCursor of a cursor other than IDC_ARROW and IDC_IBEAM");
}

void User::set_cursor_pos(std::int16_t x, std::int16_t y) {
  const ScreenSize size = gdi_.screen_size();
  const POINT p{clamp16(std::clamp<int>(x, 0, std::max(size.width - 1, 0))),
                clamp16(std::clamp<int>(y, 0, std::max(size.height - 1, 0)))};
  backend_.warp_cursor(p.x, p.y);
  // As in Windows, the jump is a mouse move like one of the user's.
  InputEvent move;
  move.kind = InputEvent::Kind::mouse_move;
  move.x = p.x;
  move.y = p.y;
  queue_input(move);
}

HWND User::set_capture(HWND hwnd) {
  const HWND previous = capture_;
  if (window(hwnd) != nullptr) capture_ = hwnd;
  return previous;
}

void User::release_capture() { capture_ = {}; }

}  // namespace win::user
