// The text functions of win.h: TextOut, DrawText and GetTextExtent over the current
// platform's Gdi and the text layout of text.h.
#include <cstring>
#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/platform.h"

namespace win {

namespace {

// Looks the Gdi up on each call rather than keeping it, so the functions below work on whichever
// platform is current at that moment.
gdi::Gdi& state() { return Platform::current().gdi(); }

// A counted text of win.h: count < 0 means up to the zero.
std::string_view counted(LPCSTR text, std::int16_t count) {
  // A null text counts as empty, so the callers measure and draw nothing instead of reading
  // through it.
  if (text == nullptr) return {};
  if (count < 0) return std::string_view(text);
  // The count is an upper limit: "abc" with 10 gives three characters, with 2 gives "ab". The text
  // must end in a zero even when a count is given, since strlen looks for it.
  return std::string_view(text, std::strlen(text) < std::size_t(count) ? std::strlen(text)
                                                                     : std::size_t(count));
}

}  // namespace

BOOL TextOut(HDC dc, std::int16_t x, std::int16_t y, LPCSTR text, std::int16_t count) {
  gdi::Gdi& g = state();
  const gdi::DeviceContext* record = g.device_context(dc);
  if (record == nullptr) return FALSE;
  gdi::FontFace& face = gdi::selected_face(g, *record);
  gdi::TextLine line;
  line.text = std::string(counted(text, count));
  line.width = face.text_width(line.text);
  // The background goes down before the glyphs, or it would cover them. The box is as wide as the
  // measured text and one font height tall, moved by the origin: origin 10, x 5 and width 40 fill
  // from 15 to 55.
  if (record->background_mode == OPAQUE)
    g.fill_clipped(*record,
                   PixelRect{record->origin_x + x, record->origin_y + y,
                             record->origin_x + x + line.width,
                             record->origin_y + y + face.metrics().height},
                   gdi::pixel_from_colorref(record->background_colour));
  gdi::draw_line(g, *record, face, x, y, line, gdi::pixel_from_colorref(record->text_colour));
  return TRUE;
}

// Measuring and drawing share one layout, so the height returned is the same with or without
// DT_CALCRECT. It is 0 for an unknown device context or a null rectangle.
std::int16_t DrawText(HDC dc, LPCSTR text, std::int16_t count, RECT* rect, UINT format) {
  gdi::Gdi& g = state();
  const gdi::DeviceContext* record = g.device_context(dc);
  if (record == nullptr || rect == nullptr) return 0;
  gdi::FontFace& face = gdi::selected_face(g, *record);
  const gdi::TextLayout layout =
      gdi::layout_text(face, counted(text, count), format, rect->right - rect->left);
  // Nothing is drawn here. Left and top stay, and the other two edges are set from the layout:
  // left 10 and width 50 give right 60.
  if ((format & DT_CALCRECT) != 0) {
    rect->right = std::int16_t(rect->left + layout.width);
    rect->bottom = std::int16_t(rect->top + layout.height());
    return std::int16_t(layout.height());
  }
  gdi::draw_layout(g, dc, face, layout, *rect, format);
  return std::int16_t(layout.height());
}

DWORD GetTextExtent(HDC dc, LPCSTR text, std::int16_t count) {
  gdi::Gdi& g = state();
  const gdi::DeviceContext* record = g.device_context(dc);
  if (record == nullptr) return 0;
  gdi::FontFace& face = gdi::selected_face(g, *record);
  const int width = face.text_width(counted(text, count));
  // Width goes in the low word and height in the high word: 40 by 16 gives 0x00100028.
  return DWORD(MAKELONG(WORD(width), WORD(face.metrics().height)));
}

}  // namespace win
