/*
 * Draws the pieces that controls are made of: plain areas, frames, focus marks, text and the face
 * of a push button. Rectangles arrive in the coordinates of the device context, with right and
 * bottom exclusive; the context's origin is added just before pixels are filled or clipped. The
 * shapes are all composed of small solid fills, so later fills cover earlier ones and their order
 * matters. A handle without a device context draws nothing.
 */
#include "platform/user/control_paint.h"

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace win::user::look {

namespace {

// With an origin of (100, 50), left 2 and top 3 become 102 and 53. Empty or inverted areas are
// dropped, so callers can compute edges of very small rectangles without checking them.
void fill_pixels(gdi::Gdi& g, HDC dc, int left, int top, int right, int bottom, std::uint32_t pixel) {
  const gdi::DeviceContext* record = g.device_context(dc);
  if (record == nullptr || right <= left || bottom <= top) return;
  g.fill_clipped(*record,
                 PixelRect{record->origin_x + left, record->origin_y + top,
                           record->origin_x + right, record->origin_y + bottom},
                 pixel);
}

}  // namespace

void fill(gdi::Gdi& g, HDC dc, const RECT& r, std::uint32_t pixel) {
  fill_pixels(g, dc, r.left, r.top, r.right, r.bottom, pixel);
}

// The four edges lie inside r: for 0, 0, 13, 13 the bottom row and the right column are both 12.
void outline(gdi::Gdi& g, HDC dc, const RECT& r, std::uint32_t pixel) {
  fill_pixels(g, dc, r.left, r.top, r.right, r.top + 1, pixel);
  fill_pixels(g, dc, r.left, r.bottom - 1, r.right, r.bottom, pixel);
  fill_pixels(g, dc, r.left, r.top, r.left + 1, r.bottom, pixel);
  fill_pixels(g, dc, r.right - 1, r.top, r.right, r.bottom, pixel);
}

// Sets every second pixel, so a width of 5 marks columns 0, 2 and 4. The dots are solid, not
// inverted: drawing them again does not remove them, a repaint does.
void focus_rect(gdi::Gdi& g, HDC dc, const RECT& r) {
  for (int x = r.left; x < r.right; x += 2) {
    fill_pixels(g, dc, x, r.top, x + 1, r.top + 1, frame);
    fill_pixels(g, dc, x, r.bottom - 1, x + 1, r.bottom, frame);
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    fill_pixels(g, dc, r.left, y, r.left + 1, y + 1, frame);
    fill_pixels(g, dc, r.right - 1, y, r.right, y + 1, frame);
  }
}

void text_line(gdi::Gdi& g, HDC dc, gdi::FontFace& face, int x, int y, const gdi::TextLine& line,
               std::uint32_t pixel) {
  if (const gdi::DeviceContext* record = g.device_context(dc))
    gdi::draw_line(g, *record, face, x, y, line, pixel);
}

void text_box(gdi::Gdi& g, HDC dc, gdi::FontFace& face, std::string_view text, const RECT& rect,
              UINT format, std::uint32_t pixel) {
  const gdi::DeviceContext* record = g.device_context(dc);
  if (record == nullptr) return;
  // The clip is narrowed on a copy, so the device context keeps its own for whatever is drawn
  // next.
  gdi::DeviceContext clipped = *record;
  clipped.clip.intersect(PixelRect{record->origin_x + rect.left, record->origin_y + rect.top,
                                   record->origin_x + rect.right,
                                   record->origin_y + rect.bottom});
  const gdi::TextLayout layout = gdi::layout_text(face, text, format, rect.right - rect.left);
  int y = rect.top;
  // A layout 13 high in a rectangle 20 high starts 3 down. One that is too high gets a negative
  // offset and loses its top and bottom to the clip.
  if ((format & DT_VCENTER) != 0) y += (rect.bottom - rect.top - layout.height()) / 2;
  for (const gdi::TextLine& line : layout.lines) {
    int x = rect.left;
    // Each line is centred by its own width.
    if ((format & DT_CENTER) != 0) x += (rect.right - rect.left - line.width) / 2;
    gdi::draw_line(g, clipped, face, x, y, line, pixel);
    y += layout.line_height;
  }
}

// Works from the outside in: face, frame, a second frame for the default button, then the bevel
// within what is left.
void push_button(gdi::Gdi& g, HDC dc, const RECT& r, bool is_default, bool pressed) {
  fill(g, dc, r, button_face);
  // The black frame leaves the four corner pixels out: Windows 3.1's rounded buttons.
  fill_pixels(g, dc, r.left + 1, r.top, r.right - 1, r.top + 1, frame);
  fill_pixels(g, dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom, frame);
  fill_pixels(g, dc, r.left, r.top + 1, r.left + 1, r.bottom - 1, frame);
  fill_pixels(g, dc, r.right - 1, r.top + 1, r.right, r.bottom - 1, frame);
  RECT inner{std::int16_t(r.left + 1), std::int16_t(r.top + 1), std::int16_t(r.right - 1),
             std::int16_t(r.bottom - 1)};
  // The second frame takes one more pixel on each side: a button 80 wide has its bevel between 1
  // and 79, a default one between 2 and 78.
  if (is_default) {
    outline(g, dc, inner, frame);
    inner = {std::int16_t(inner.left + 1), std::int16_t(inner.top + 1),
             std::int16_t(inner.right - 1), std::int16_t(inner.bottom - 1)};
  }
  // A pressed button gets one shadow line at the top and left instead of the bevel, which makes it
  // look sunken.
  if (pressed) {
    fill_pixels(g, dc, inner.left, inner.top, inner.right, inner.top + 1, button_shadow);
    fill_pixels(g, dc, inner.left, inner.top, inner.left + 1, inner.bottom, button_shadow);
    return;
  }
  // Two rows of bevel: white at the top and left, grey at the bottom and right.
  for (int i = 0; i < 2; ++i) {
    // Each white row stops where the grey column of the same pass begins, which gives a slanted
    // corner. With an inner width of 10, row 0 is white in columns 0 to 8 and row 1 in 0 to 7,
    // while grey takes column 9 from row 0 and column 8 from row 1.
    fill_pixels(g, dc, inner.left, inner.top + i, inner.right - 1 - i, inner.top + i + 1,
                button_highlight);
    fill_pixels(g, dc, inner.left + i, inner.top, inner.left + i + 1, inner.bottom - 1 - i,
                button_highlight);
    fill_pixels(g, dc, inner.left + i, inner.bottom - 1 - i, inner.right, inner.bottom - i,
                button_shadow);
    fill_pixels(g, dc, inner.right - 1 - i, inner.top + i, inner.right - i, inner.bottom,
                button_shadow);
  }
}

}  // namespace win::user::look
