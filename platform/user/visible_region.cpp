// Visible regions: what of a window's area shows on the screen, and the repainting of
// what a window uncovers.
#include "platform/user/geometry.h"
#include "platform/user/user.h"

namespace win::user {

gdi::Region User::visible_region(HWND hwnd, Area area) const {
  const Window* w = window(hwnd);
  if (w == nullptr || !is_shown(hwnd)) return {};
  const RECT own = area == Area::client ? client_rect_on_screen(hwnd) : w->rect;
  gdi::Region visible(pixel_rect(own));
  visible.intersect(gdi_.screen_rect());

  // Children are clipped to their parents' client areas, and to the siblings above
  // them only with WS_CLIPSIBLINGS, as in Windows (a group box must not hide the
  // controls inside it).
  const Window* level = w;
  while (level->is_child()) {
    const Window* parent = window(level->parent);
    if (parent == nullptr) break;
    visible.intersect(pixel_rect(client_rect_on_screen(parent->handle)));
    if ((level->style & WS_CLIPSIBLINGS) != 0) {
      for (HWND sibling : parent->children) {
        if (sibling == level->handle) break;
        const Window* s = window(sibling);
        if (s->visible_flag()) visible.subtract(gdi::Region(pixel_rect(s->rect)));
      }
    }
    level = parent;
  }
  // Top-level windows always clip each other.
  for (HWND top : top_levels_) {
    if (top == level->handle) break;
    const Window* t = window(top);
    if (t->visible_flag()) visible.subtract(gdi::Region(pixel_rect(t->rect)));
  }
  if ((w->style & WS_CLIPCHILDREN) != 0) {
    for (HWND child : w->children) {
      const Window* c = window(child);
      if (c->visible_flag()) visible.subtract(gdi::Region(pixel_rect(c->rect)));
    }
  }
  return visible;
}

void User::expose(const gdi::Region& area) {
  if (area.empty()) return;
  if (area.contains(cursor_pos_.x, cursor_pos_.y)) cursor_check_pending_ = true;
  for (HWND hwnd : windows_top_down()) {
    gdi::Region part = visible_region(hwnd, Area::whole_window);
    part.intersect(area);
    if (!part.empty()) invalidate(hwnd, part, true);
  }
  // What no window covers shows the desktop again.
  gdi::Region desktop = area;
  for (HWND top : top_levels_) {
    if (is_shown(top)) desktop.subtract(gdi::Region(pixel_rect(window(top)->rect)));
  }
  gdi_.paint_desktop(desktop);
}

}  // namespace win::user
