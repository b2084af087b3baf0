// Device contexts: opening and closing them for user/, their clip and origin, and the
// modes that SetStretchBltMode and the text colour calls change.
#include <utility>

#include "platform/gdi/gdi.h"

namespace win::gdi {

HDC Gdi::open_dc(int origin_x, int origin_y, Region clip) {
  DeviceContext dc;
  dc.origin_x = origin_x;
  dc.origin_y = origin_y;
  // Nothing draws outside the framebuffer, whatever region user/ hands over.
  dc.clip = std::move(clip.intersect(screen_.bounds()));
  dc.pen = HPEN(stock_object(BLACK_PEN));
  dc.brush = HBRUSH(stock_object(WHITE_BRUSH));
  dc.font = HFONT(stock_object(SYSTEM_FONT));
  for (WORD selected : {dc.pen.value(), dc.brush.value(), dc.font.value()})
    ++object(selected)->selections;
  return HDC(insert(GdiObject{std::move(dc)}));
}

void Gdi::close_dc(HDC handle) {
  DeviceContext* dc = device_context(handle);
  if (dc == nullptr) return;
  const WORD held[] = {dc->pen.value(), dc->brush.value(), dc->font.value()};
  objects_.erase(handle.value());
  for (WORD selected : held) release_selection(selected);
}

DeviceContext* Gdi::device_context(HDC handle) {
  GdiObject* found = object(handle.value());
  return found == nullptr ? nullptr : std::get_if<DeviceContext>(&found->value);
}

// The previous mode, or 0 for a bad DC or an unknown mode (which changes nothing).
std::int16_t Gdi::set_stretch_mode(HDC handle, std::int16_t mode) {
  DeviceContext* dc = device_context(handle);
  if (dc == nullptr || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
  return std::exchange(dc->stretch_mode, mode);
}

std::int16_t Gdi::get_stretch_mode(HDC handle) {
  DeviceContext* dc = device_context(handle);
  return dc == nullptr ? 0 : dc->stretch_mode;
}

COLORREF Gdi::set_text_colour(HDC handle, COLORREF colour) {
  DeviceContext* dc = device_context(handle);
  return dc == nullptr ? CLR_INVALID : std::exchange(dc->text_colour, colour & 0x00FFFFFFu);
}

COLORREF Gdi::set_background_colour(HDC handle, COLORREF colour) {
  DeviceContext* dc = device_context(handle);
  return dc == nullptr ? CLR_INVALID
                       : std::exchange(dc->background_colour, colour & 0x00FFFFFFu);
}

std::int16_t Gdi::set_background_mode(HDC handle, std::int16_t mode) {
  DeviceContext* dc = device_context(handle);
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->background_mode, mode);
}

}  // namespace win::gdi
