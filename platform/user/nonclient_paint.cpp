// The frame painter (WM_NCPAINT): borders, the dialog frame, the caption bar in the
// active or inactive colour and the system-menu box, drawn exactly over the parts that
// the frame geometry (user/nonclient.cpp) reserves.
#include "platform/gdi/gdi.h"
#include "platform/user/control_paint.h"
#include "platform/user/geometry.h"
#include "platform/user/nonclient.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

RECT relative(const RECT& r, const RECT& window) {
  return offset_rect(r, -window.left, -window.top);
}

RECT inset(const RECT& r, int by) {
  return {clamp16(r.left + by), clamp16(r.top + by), clamp16(r.right - by),
          clamp16(r.bottom - by)};
}

// The system-menu box: a grey box with a short white bar, as Windows 3.1 draws it.
void system_menu_box(gdi::Gdi& g, HDC dc, const RECT& box) {
  look::fill(g, dc, box, look::button_face);
  look::fill(g, dc, RECT{clamp16(box.right - 1), box.top, box.right, box.bottom}, look::frame);
  const int width = box.right - box.left - 1;
  const int bar_left = box.left + (width - 13) / 2;
  const int bar_top = box.top + (box.bottom - box.top - 3) / 2;
  const RECT bar{clamp16(bar_left), clamp16(bar_top), clamp16(bar_left + 13), clamp16(bar_top + 3)};
  look::fill(g, dc, offset_rect(bar, 1, 1), look::button_shadow);
  look::fill(g, dc, bar, look::button_highlight);
  look::outline(g, dc, bar, look::frame);
}

}  // namespace

void paint_nonclient(User& u, HWND hwnd, bool active) {
  gdi::Gdi& g = u.gdi();
  const Window* w = u.window(hwnd);
  if (w == nullptr) return;
  const RECT window = w->rect;
  const DWORD style = w->style, ex_style = w->ex_style;
  const std::string caption_text = w->text;
  const int frame = frame_width(style, ex_style);
  if (frame == 0) return;
  const HDC dc = u.open_window_dc(hwnd);
  if (!dc) return;
  const RECT whole{0, 0, clamp16(window.right - window.left), clamp16(window.bottom - window.top)};
  look::outline(g, dc, whole, look::frame);
  // The dialog frame's band inside the black line, in the caption's colour.
  for (int i = 1; i < frame; ++i)
    look::outline(g, dc, inset(whole, i), active ? look::active_caption : look::inactive_caption);
  if (has_caption(style)) {
    const RECT bar = relative(caption_rect_of(window, style, ex_style), window);
    look::fill(g, dc, RECT{bar.left, bar.top, bar.right, clamp16(bar.bottom - 1)},
               active ? look::active_caption : look::inactive_caption);
    look::fill(g, dc, RECT{bar.left, clamp16(bar.bottom - 1), bar.right, bar.bottom}, look::frame);
    RECT text_area{bar.left, bar.top, bar.right, clamp16(bar.bottom - 1)};
    if ((style & WS_SYSMENU) != 0) {
      const RECT box = relative(system_menu_box_of(window, style, ex_style), window);
      system_menu_box(g, dc, RECT{box.left, box.top, box.right, clamp16(box.bottom - 1)});
      text_area.left = box.right;
    }
    gdi::FontFace& face = g.fonts().face_for(*g.font(HFONT(g.stock_object(SYSTEM_FONT))));
    look::text_box(g, dc, face, caption_text, text_area,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                   active ? look::caption_text : look::inactive_caption_text);
  }
  u.gdi().close_dc(dc);
}

}  // namespace win::user
