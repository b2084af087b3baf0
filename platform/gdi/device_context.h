// The record of one device context: where its logical (0,0) lies on the screen, what it
// may draw on, and the objects and modes selected into it.
//
// Contract: gdi's drawing files and the text code (font*, text*) read it through
// Gdi::device_context(). Only Gdi changes it. All drawing of a DC goes straight into
// the screen framebuffer, clipped to `clip`.
#pragma once

#include <cstdint>

#include "platform/gdi/region.h"
#include "platform/win.h"

namespace win::gdi {

struct DeviceContext {
  int origin_x = 0;  // screen pixels of logical (0, 0)
  int origin_y = 0;
  Region clip;       // screen pixels; the DC draws nowhere else
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  std::int16_t stretch_mode = BLACKONWHITE;
  COLORREF text_colour = RGB(0, 0, 0);
  COLORREF background_colour = RGB(255, 255, 255);
  std::int16_t background_mode = OPAQUE;
};

}  // namespace win::gdi
