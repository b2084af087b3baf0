// Window positions and states: rectangles, showing, moving, enabling, coordinates and
// the window under a point.
#include "platform/user/geometry.h"
#include "platform/user/nonclient.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

RECT User::client_rect_on_screen(HWND hwnd) const {
  const Window* w = window(hwnd);
  if (w == nullptr) return {};
  return client_rect_of(w->rect, w->style, w->ex_style);
}

BOOL User::show_window(HWND hwnd, std::int16_t command) {
  Window* w = window(hwnd);
  if (w == nullptr) return FALSE;
  const BOOL was_visible = w->visible_flag() ? TRUE : FALSE;
  switch (command) {
    case SW_HIDE: {
      if (!was_visible) return FALSE;
      send(hwnd, WM_SHOWWINDOW, FALSE, 0);
      if (window(hwnd) == nullptr) return was_visible;
      const gdi::Region uncovered = visible_region(hwnd, Area::whole_window);
      window(hwnd)->style &= ~WS_VISIBLE;
      expose(uncovered);
      if (active_ == hwnd) pass_activation_from(hwnd);
      if (is_within(focus_, hwnd) && window(hwnd) != nullptr) {
        set_focus(window(hwnd)->is_child() ? window(hwnd)->parent : HWND());
      }
      return was_visible;
    }
    case SW_SHOWNORMAL:
    case SW_SHOW:
    case SW_SHOWNA:
      break;
    default:
      unsupported("ShowWindow command " + std::to_string(command));
  }
  if (!was_visible) {
    send(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (window(hwnd) == nullptr) return was_visible;
    window(hwnd)->style |= WS_VISIBLE;
    // The window and its children paint themselves from scratch, after an erase.
    expose(visible_region(hwnd, Area::whole_window));
  }
  if (command != SW_SHOWNA && !window(hwnd)->is_child()) activate(hwnd, WA_ACTIVE);
  return was_visible;
}

void User::move_window(HWND hwnd, std::int16_t x, std::int16_t y, std::int16_t width,
                       std::int16_t height, bool repaint) {
  Window* w = window(hwnd);
  if (w == nullptr) return;
  int origin_x = 0;
  int origin_y = 0;
  if (w->is_child()) {
    const RECT parent_client = client_rect_on_screen(w->parent);
    origin_x = parent_client.left;
    origin_y = parent_client.top;
  }
  const RECT old_rect = w->rect;
  const RECT new_rect{clamp16(origin_x + x), clamp16(origin_y + y),
                      clamp16(origin_x + x + width), clamp16(origin_y + y + height)};
  if (new_rect == old_rect) return;
  const gdi::Region uncovered = visible_region(hwnd, Area::whole_window);

  // Children keep their place in the client area, so they move along.
  const int dx = new_rect.left - old_rect.left;
  const int dy = new_rect.top - old_rect.top;
  const auto shift = [&](auto&& self, HWND h) -> void {
    Window* c = window(h);
    c->rect = offset_rect(c->rect, dx, dy);
    c->update.translate_by(dx, dy);
    for (HWND child : c->children) self(self, child);
  };
  for (HWND child : w->children) shift(shift, child);
  w->rect = new_rect;
  w->update.translate_by(dx, dy);

  if (repaint) {
    // Windows without the repaint flag leave both the old place and the new one as
    // they are.
    expose(uncovered);
    expose(visible_region(hwnd, Area::whole_window));
  }
  const RECT client = client_rect_on_screen(hwnd);
  RECT parent_client{};
  if (w->is_child()) parent_client = client_rect_on_screen(w->parent);
  const RECT old_client = client_rect_of(old_rect, w->style, w->ex_style);
  if (old_client.left != client.left || old_client.top != client.top) {
    send(hwnd, WM_MOVE, 0,
         point_param(client.left - parent_client.left, client.top - parent_client.top));
  }
  if (window(hwnd) != nullptr &&
      (old_client.right - old_client.left != client.right - client.left ||
       old_client.bottom - old_client.top != client.bottom - client.top)) {
    send(hwnd, WM_SIZE, 0,
         MAKELONG(static_cast<WORD>(client.right - client.left),
                  static_cast<WORD>(client.bottom - client.top)));
  }
}

BOOL User::enable_window(HWND hwnd, bool enable) {
  Window* w = window(hwnd);
  if (w == nullptr) return FALSE;
  const BOOL was_disabled = w->enabled_flag() ? FALSE : TRUE;
  if (enable == w->enabled_flag()) return was_disabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // A disabled window cannot keep the keyboard or the mouse.
    if (focus_ == hwnd) set_focus({});
    if (capture_ == hwnd) capture_ = {};
  }
  send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return was_disabled;
}

namespace {

// The window at `screen`: the top-level window above all others there, then down through
// its children. Disabled children let the point through to their parent, as in Windows;
// a disabled top-level window is still found (it answers HTERROR). `passes_through`
// says whether an enabled child lets the point on to the siblings below it.
template <class PassesThrough>
HWND window_at(const User& user, const std::vector<HWND>& top_levels, POINT screen,
               PassesThrough passes_through) {
  const auto descend = [&](auto&& self, HWND hwnd) -> HWND {
    const Window* w = user.window(hwnd);
    if (rect_contains(user.client_rect_on_screen(hwnd), screen)) {
      const std::vector<HWND> children = w->children;  // a hit test may change the list
      for (HWND child : children) {
        const Window* c = user.window(child);
        if (c == nullptr || !c->visible_flag() || !c->enabled_flag() ||
            !rect_contains(c->rect, screen) || passes_through(child)) {
          continue;
        }
        return self(self, child);
      }
    }
    return hwnd;
  };
  for (HWND top : top_levels) {
    const Window* t = user.window(top);
    if (t->visible_flag() && rect_contains(t->rect, screen)) return descend(descend, top);
  }
  return {};
}

}  // namespace

HWND User::window_from_point(POINT screen) const {
  return window_at(*this, top_levels_, screen, [](HWND) { return false; });
}

HWND User::mouse_window_at(POINT screen) {
  return window_at(*this, top_levels_, screen, [&](HWND child) {
    const LRESULT hit = send(child, WM_NCHITTEST, 0, point_param(screen.x, screen.y));
    return static_cast<std::int16_t>(hit) == HTTRANSPARENT;
  });
}

}  // namespace win::user
