// Geometry of frames and caption bars: the client area of a window and hit-testing.
#include "platform/user/nonclient.h"

#include "platform/user/geometry.h"
#include "platform/user/metrics.h"

namespace win::user {

int frame_width(DWORD style, DWORD ex_style) {
  if ((ex_style & WS_EX_DLGMODALFRAME) != 0) return metrics::dialog_frame;
  if ((style & WS_CAPTION) == WS_DLGFRAME) return metrics::dialog_frame;
  if ((style & WS_BORDER) != 0) return metrics::border;
  return 0;
}

bool has_caption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

RECT caption_rect_of(const RECT& window_rect, DWORD style, DWORD ex_style) {
  if (!has_caption(style)) return {};
  const int frame = frame_width(style, ex_style);
  // The caption's bottom line and the top border share a pixel row in the caption
  // height that Windows reports, so the bar itself is one row less.
  return {clamp16(window_rect.left + frame), clamp16(window_rect.top + frame),
          clamp16(window_rect.right - frame),
          clamp16(window_rect.top + frame + metrics::caption_height - metrics::border)};
}

RECT client_rect_of(const RECT& window_rect, DWORD style, DWORD ex_style) {
  const int frame = frame_width(style, ex_style);
  RECT client{clamp16(window_rect.left + frame), clamp16(window_rect.top + frame),
              clamp16(window_rect.right - frame), clamp16(window_rect.bottom - frame)};
  if (has_caption(style)) client.top = caption_rect_of(window_rect, style, ex_style).bottom;
  // A window smaller than its frame has an empty client area at its top left.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

RECT system_menu_box_of(const RECT& window_rect, DWORD style, DWORD ex_style) {
  if ((style & WS_SYSMENU) == 0 || !has_caption(style)) return {};
  const RECT caption = caption_rect_of(window_rect, style, ex_style);
  return {caption.left, caption.top, clamp16(caption.left + metrics::size_box),
          caption.bottom};
}

std::int16_t hit_test_frame(const RECT& window_rect, DWORD style, DWORD ex_style,
                            POINT screen) {
  if (!rect_contains(window_rect, screen)) return HTNOWHERE;
  if (rect_contains(client_rect_of(window_rect, style, ex_style), screen)) return HTCLIENT;
  if (rect_contains(system_menu_box_of(window_rect, style, ex_style), screen)) return HTSYSMENU;
  if (rect_contains(caption_rect_of(window_rect, style, ex_style), screen)) return HTCAPTION;
  return HTBORDER;
}

}  // namespace win::user
