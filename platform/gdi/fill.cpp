// Solid fills: Rectangle (outline with the pen, inside with the brush) and FillRect.
#include <algorithm>

#include "platform/gdi/gdi.h"

namespace win::gdi {

void Gdi::fill_clipped(const DeviceContext& dc, const PixelRect& rect, std::uint32_t pixel) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  for (const pixman_box32_t& box : dc.clip.boxes()) {
    const PixelRect piece{std::max(rect.left, box.x1), std::max(rect.top, box.y1),
                          std::min(rect.right, box.x2), std::min(rect.bottom, box.y2)};
    if (piece.right <= piece.left || piece.bottom <= piece.top) continue;
    screen_.record_fill(piece, pixel);
  }
}

// Covers the columns left..right-1 and the rows top..bottom-1, corners ordered first.
// The outline (one pixel, the pen) takes the columns left and right-1 and the rows top
// and bottom-1; the brush fills what lies inside it. With a null pen the brush fills the
// whole area, outline included, so that nothing of the rectangle is left unpainted. A
// rectangle with no width or no height draws nothing.
BOOL Gdi::rectangle(HDC handle, std::int16_t left, std::int16_t top, std::int16_t right,
                    std::int16_t bottom) {
  const DeviceContext* dc = device_context(handle);
  if (dc == nullptr) return FALSE;
  const int l = std::min(left, right) + dc->origin_x;
  const int r = std::max(left, right) + dc->origin_x;
  const int t = std::min(top, bottom) + dc->origin_y;
  const int b = std::max(top, bottom) + dc->origin_y;
  if (l == r || t == b) return TRUE;
  const Pen& pen = selected_pen(*dc);
  const Brush& brush = selected_brush(*dc);
  if (pen.null) {
    if (!brush.null) fill_clipped(*dc, {l, t, r, b}, brush.pixel);
    return TRUE;
  }
  if (!brush.null) fill_clipped(*dc, {l + 1, t + 1, r - 1, b - 1}, brush.pixel);
  fill_clipped(*dc, {l, t, r, t + 1}, pen.pixel);
  if (b - t > 1) fill_clipped(*dc, {l, b - 1, r, b}, pen.pixel);
  fill_clipped(*dc, {l, t + 1, l + 1, b - 1}, pen.pixel);
  if (r - l > 1) fill_clipped(*dc, {r - 1, t + 1, r, b - 1}, pen.pixel);
  return TRUE;
}

// Fills left..right-1 x top..bottom-1 with `brush`, without ordering the corners (an
// inverted rectangle is empty, as in Windows). 1 when done, 0 for a bad DC or brush.
std::int16_t Gdi::fill_rect(HDC handle, const RECT& rect, HBRUSH brush_handle) {
  const DeviceContext* dc = device_context(handle);
  const Brush* fill = brush(brush_handle);
  if (dc == nullptr || fill == nullptr) return 0;
  if (!fill->null)
    fill_clipped(*dc,
                 {rect.left + dc->origin_x, rect.top + dc->origin_y, rect.right + dc->origin_x,
                  rect.bottom + dc->origin_y},
                 fill->pixel);
  return 1;
}

}  // namespace win::gdi
