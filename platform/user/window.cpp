// Windows: creation, destruction, window longs and words, text, parent.
#include <algorithm>
#include <cstring>

#include "platform/user/geometry.h"
#include "platform/user/nonclient.h"
#include "platform/user/scoped_far_pointer.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

HWND User::create_window(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style,
                         std::int16_t x, std::int16_t y, std::int16_t width,
                         std::int16_t height, HWND parent, HMENU menu, HINSTANCE instance,
                         LPARAM create_params) {
  if (faults_.should_fail(Service::CreateWindowEx)) return {};
  if (class_name == nullptr || IS_INTRESOURCE(class_name)) {
    unsupported("CreateWindowEx needs a class name string");
  }
  const WindowClass* cls = window_class(class_name);
  if (cls == nullptr) return {};
  if (parent && window(parent) == nullptr) return {};
  if ((style & WS_CHILD) != 0 && !parent) return {};

  auto record = std::make_unique<Window>();
  Window& w = *record;
  w.window_class = cls;
  w.procedure = cls->procedure;
  // Windows shows a WS_VISIBLE window only once it has been created.
  w.style = style & ~WS_VISIBLE;
  w.ex_style = ex_style;
  w.instance = instance;
  w.extra.assign(static_cast<std::size_t>(cls->window_extra_bytes), 0);
  int origin_x = 0;
  int origin_y = 0;
  if ((style & WS_CHILD) != 0) {
    // A child's position is in its parent's client coordinates, and its menu
    // argument is its id.
    w.parent = parent;
    w.id = menu.value();
    const RECT client = client_rect_on_screen(parent);
    origin_x = client.left;
    origin_y = client.top;
  } else if (parent) {
    // The parent argument of a top-level window names its owner, which is always a
    // top-level window.
    w.owner = top_level_of(parent);
  }
  w.rect = {clamp16(origin_x + x), clamp16(origin_y + y), clamp16(origin_x + x + width),
            clamp16(origin_y + y + height)};

  const HWND hwnd(windows_.insert(std::move(record)));
  if (!hwnd) return {};
  window(hwnd)->handle = hwnd;
  if ((style & WS_CHILD) != 0) {
    // New children go to the bottom of their siblings, so that the first control of a
    // dialog is the topmost one.
    window(parent)->children.push_back(hwnd);
  } else {
    top_levels_.push_back(hwnd);
    bring_to_top(hwnd);
  }

  CREATESTRUCT cs;
  cs.lpCreateParams = create_params;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = title;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;
  {
    const ScopedFarPointer create_struct(&cs);
    if (send(hwnd, WM_NCCREATE, 0, create_struct.token()) == 0 || window(hwnd) == nullptr ||
        send(hwnd, WM_CREATE, 0, create_struct.token()) == -1) {
      destroy_window(hwnd);
      return {};
    }
  }
  const Window* created = window(hwnd);
  if (created == nullptr) return {};  // its WM_CREATE destroyed it
  const RECT client = client_rect_on_screen(hwnd);
  RECT parent_client{};
  if (created->is_child()) parent_client = client_rect_on_screen(created->parent);
  send(hwnd, WM_SIZE, 0, MAKELONG(static_cast<WORD>(client.right - client.left),
                                  static_cast<WORD>(client.bottom - client.top)));
  send(hwnd, WM_MOVE, 0,
       point_param(client.left - parent_client.left, client.top - parent_client.top));
  if ((style & WS_VISIBLE) != 0 && window(hwnd) != nullptr) show_window(hwnd, SW_SHOW);
  return window(hwnd) != nullptr ? hwnd : HWND();
}

BOOL User::destroy_window(HWND hwnd) {
  Window* w = window(hwnd);
  if (w == nullptr || w->destroying) return FALSE;
  w->destroying = true;

  // Windows destroys the windows that this one owns before it.
  std::vector<HWND> owned;
  for (HWND top : top_levels_) {
    if (window(top)->owner == hwnd) owned.push_back(top);
  }
  for (HWND o : owned) destroy_window(o);

  // Hide it and hand its pixels back to what lies below.
  if (is_shown(hwnd)) {
    const gdi::Region uncovered = visible_region(hwnd, Area::whole_window);
    window(hwnd)->style &= ~WS_VISIBLE;
    expose(uncovered);
  } else {
    window(hwnd)->style &= ~WS_VISIBLE;
  }
  if (active_ == hwnd) pass_activation_from(hwnd);
  if (is_within(focus_, hwnd)) set_focus({});
  if (is_within(capture_, hwnd)) capture_ = {};

  destroy_tree(hwnd);
  return TRUE;
}

void User::destroy_tree(HWND hwnd) {
  // WM_DESTROY goes to a window before its children, WM_NCDESTROY after them.
  window(hwnd)->destroying = true;
  send(hwnd, WM_DESTROY, 0, 0);
  if (window(hwnd) == nullptr) return;
  const std::vector<HWND> children = window(hwnd)->children;
  for (HWND child : children) {
    if (window(child) != nullptr) destroy_tree(child);
  }
  send(hwnd, WM_NCDESTROY, 0, 0);
  if (window(hwnd) == nullptr) return;
  // A copy of the system menu goes with its window, whatever its procedure did.
  GetSystemMenu(hwnd, TRUE);
  kill_timers_of(hwnd);
  if (focus_ == hwnd) focus_ = {};
  if (active_ == hwnd) active_ = {};
  if (capture_ == hwnd) capture_ = {};
  unlink(hwnd);
  windows_.erase(hwnd.value());
}

void User::unlink(HWND hwnd) {
  Window* w = window(hwnd);
  std::vector<HWND>& siblings =
      w->is_child() && window(w->parent) != nullptr ? window(w->parent)->children : top_levels_;
  std::erase(siblings, hwnd);
}

LONG User::get_window_long(HWND hwnd, std::int16_t index) const {
  const Window* w = window(hwnd);
  if (w == nullptr) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->ex_style);
    case GWL_WNDPROC:
      unsupported("GetWindowLong(GWL_WNDPROC): a procedure address does not fit 32 bits");
    default:
      break;
  }
  if (index < 0) unsupported("GetWindowLong with index " + std::to_string(index));
  const auto at = static_cast<std::size_t>(index);
  if (at + 4 > w->extra.size()) return 0;
  DWORD value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<DWORD>(w->extra[at + i]) << (8 * i);
  return static_cast<LONG>(value);
}

LONG User::set_window_long(HWND hwnd, std::int16_t index, LONG value) {
  Window* w = window(hwnd);
  if (w == nullptr) return 0;
  const LONG previous = get_window_long(hwnd, index);
  switch (index) {
    case GWL_STYLE:
      w->style = static_cast<DWORD>(value);
      return previous;
    case GWL_EXSTYLE:
      w->ex_style = static_cast<DWORD>(value);
      return previous;
    default:
      break;
  }
  const auto at = static_cast<std::size_t>(index);
  if (at + 4 > w->extra.size()) return 0;
  for (std::size_t i = 0; i < 4; ++i) {
    w->extra[at + i] = static_cast<BYTE>(static_cast<DWORD>(value) >> (8 * i));
  }
  return previous;
}

WORD User::get_window_word(HWND hwnd, std::int16_t index) const {
  const Window* w = window(hwnd);
  if (w == nullptr) return 0;
  switch (index) {
    case GWW_HINSTANCE:
      return w->instance.value();
    case GWW_HWNDPARENT:
      // The parent of a child, the owner of a top-level window.
      return w->is_child() ? w->parent.value() : w->owner.value();
    case GWW_ID:
      return w->id;
    default:
      break;
  }
  if (index < 0) unsupported("GetWindowWord with index " + std::to_string(index));
  const auto at = static_cast<std::size_t>(index);
  if (at + 2 > w->extra.size()) return 0;
  return static_cast<WORD>(w->extra[at] | (w->extra[at + 1] << 8));
}

}  // namespace win::user
