// The drawing services of the native build: device contexts, pens and brushes,
// rectangles and blits, in 16-bit coordinates over Win32 GDI.
//
// Checklist: GetDC/ReleaseDC, pens, solid and hollow brushes, stock objects,
// SelectObject/DeleteObject, Rectangle, FillRect, BitBlt, StretchBlt and its mode. An
// object's number is taken back when DeleteObject succeeds. Does not offer text, icons,
// regions or fonts to the saver (it draws none of them itself).
#include "platform/win32/handles.h"

namespace win {

using win32::native;
using win32::wrap;

HDC GetDC(HWND window) { return wrap(::GetDC(native(window))); }

std::int16_t ReleaseDC(HWND window, HDC dc) {
  const ::HDC d = native(dc);
  const int released = ::ReleaseDC(native(window), d);
  if (released != 0) win32::dcs().forget(d);
  return static_cast<std::int16_t>(released);
}

HPEN CreatePen(std::int16_t style, std::int16_t width, COLORREF colour) {
  return HPEN(wrap(static_cast<::HGDIOBJ>(::CreatePen(style, width, colour))));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  return HBRUSH(wrap(static_cast<::HGDIOBJ>(::CreateSolidBrush(colour))));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (brush == nullptr) return HBRUSH();
  ::LOGBRUSH b = {};
  b.lbStyle = brush->lbStyle;
  b.lbColor = brush->lbColor;
  b.lbHatch = static_cast<ULONG_PTR>(static_cast<std::uint16_t>(brush->lbHatch));
  return HBRUSH(wrap(static_cast<::HGDIOBJ>(::CreateBrushIndirect(&b))));
}

HGDIOBJ GetStockObject(std::int16_t object) { return wrap(::GetStockObject(object)); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  return wrap(::SelectObject(native(dc), native(object)));
}

BOOL DeleteObject(HGDIOBJ object) {
  const ::HGDIOBJ o = native(object);
  if (o == nullptr || !::DeleteObject(o)) return FALSE;
  win32::gdi_objects().forget(o);
  return TRUE;
}

BOOL Rectangle(HDC dc, std::int16_t left, std::int16_t top, std::int16_t right,
               std::int16_t bottom) {
  return ::Rectangle(native(dc), left, top, right, bottom) ? TRUE : FALSE;
}

std::int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr) return 0;
  const ::RECT r{rect->left, rect->top, rect->right, rect->bottom};
  return static_cast<std::int16_t>(
      ::FillRect(native(dc), &r, static_cast<::HBRUSH>(native(HGDIOBJ(brush)))));
}

BOOL BitBlt(HDC destination, std::int16_t x, std::int16_t y, std::int16_t width,
            std::int16_t height, HDC source, std::int16_t sourceX, std::int16_t sourceY,
            DWORD rop) {
  return ::BitBlt(native(destination), x, y, width, height, native(source), sourceX, sourceY,
                  rop)
             ? TRUE
             : FALSE;
}

BOOL StretchBlt(HDC destination, std::int16_t x, std::int16_t y, std::int16_t width,
                std::int16_t height, HDC source, std::int16_t sourceX, std::int16_t sourceY,
                std::int16_t sourceWidth, std::int16_t sourceHeight, DWORD rop) {
  return ::StretchBlt(native(destination), x, y, width, height, native(source), sourceX,
                      sourceY, sourceWidth, sourceHeight, rop)
             ? TRUE
             : FALSE;
}

std::int16_t SetStretchBltMode(HDC dc, std::int16_t mode) {
  return static_cast<std::int16_t>(::SetStretchBltMode(native(dc), mode));
}

}  // namespace win
