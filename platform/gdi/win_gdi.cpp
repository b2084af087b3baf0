// The GDI functions of win.h: each forwards to the current platform's Gdi. GetDC and
// ReleaseDC belong to user/, which opens and closes the DCs here.
#include "platform/gdi/gdi.h"
#include "platform/platform.h"

namespace win {

namespace {
// Looked up anew on each call, so no function here holds on to a Gdi after it returns.
gdi::Gdi& state() { return Platform::current().gdi(); }
}  // namespace

HPEN CreatePen(std::int16_t style, std::int16_t width, COLORREF colour) {
  return state().create_pen(style, width, colour);
}

HBRUSH CreateSolidBrush(COLORREF colour) { return state().create_solid_brush(colour); }

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  // Gdi takes the description by reference, so a null pointer has to be stopped before it is
  // dereferenced.
  if (brush == nullptr) return nullptr;
  return state().create_brush(*brush);
}

HGDIOBJ GetStockObject(std::int16_t object) { return state().stock_object(object); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) { return state().select_object(dc, object); }

BOOL DeleteObject(HGDIOBJ object) { return state().delete_object(object); }

BOOL Rectangle(HDC dc, std::int16_t left, std::int16_t top, std::int16_t right,
               std::int16_t bottom) {
  return state().rectangle(dc, left, top, right, bottom);
}

std::int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  // Without a rectangle nothing is drawn and the result is 0.
  if (rect == nullptr) return 0;
  return state().fill_rect(dc, *rect, brush);
}

BOOL BitBlt(HDC destination, std::int16_t x, std::int16_t y, std::int16_t width,
            std::int16_t height, HDC source, std::int16_t sourceX, std::int16_t sourceY,
            DWORD rop) {
  return state().bit_blt(destination, x, y, width, height, source, sourceX, sourceY, rop);
}

BOOL StretchBlt(HDC destination, std::int16_t x, std::int16_t y, std::int16_t width,
                std::int16_t height, HDC source, std::int16_t sourceX, std::int16_t sourceY,
                std::int16_t sourceWidth, std::int16_t sourceHeight, DWORD rop) {
  // A rop that ignores the source ends up in bit_blt with the destination extents. Otherwise, with
  // valid DCs, a negative extent gives FALSE, and a zero extent gives TRUE with nothing drawn.
  return state().stretch_blt(destination, x, y, width, height, source, sourceX, sourceY,
                             sourceWidth, sourceHeight, rop);
}

std::int16_t SetStretchBltMode(HDC dc, std::int16_t mode) {
  // stretch_blt reads the mode from the destination DC, not the source. When shrinking,
  // COLORONCOLOR keeps one source pixel, BLACKONWHITE combines them with AND, and any other value
  // combines them with OR.
  return state().set_stretch_mode(dc, mode);
}

std::int16_t GetStretchBltMode(HDC dc) { return state().get_stretch_mode(dc); }

COLORREF SetTextColor(HDC dc, COLORREF colour) { return state().set_text_colour(dc, colour); }

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  return state().set_background_colour(dc, colour);
}

// draw_layout paints a background behind each line only while the mode is OPAQUE; with any other
// value it draws just the text.
std::int16_t SetBkMode(HDC dc, std::int16_t mode) { return state().set_background_mode(dc, mode); }

}  // namespace win
