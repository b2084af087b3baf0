// The GDI objects that live in the handle table: pens, brushes, fonts and device
// contexts, with the bookkeeping of selection and deferred deletion.
//
// Contract: records only; Gdi (objects.cpp, device_context.cpp) creates, selects and
// frees them. A colour is converted from COLORREF (0x00BBGGRR) to a screen pixel
// (0x00RRGGBB) once, when the pen or brush is made; drawing uses only the pixel.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/gdi/device_context.h"
#include "platform/win.h"

namespace win::gdi {

constexpr std::uint32_t pixel_from_colorref(COLORREF colour) {
  return ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}
constexpr COLORREF colorref_from_pixel(std::uint32_t pixel) {
  return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

// Pens are one pixel wide (width 0 or 1); CreatePen refuses wider ones.
struct Pen {
  bool null = false;        // PS_NULL: draws nothing
  std::uint32_t pixel = 0;  // 0x00RRGGBB
};

struct Brush {
  bool null = false;        // BS_NULL (hollow): paints nothing
  std::uint32_t pixel = 0;  // 0x00RRGGBB
};

// A logical font: the face and size that the text code renders.
struct Font {
  std::string face;
  std::int16_t point_size = 0;
};

// The alternatives in the order of ObjectKind.
enum class ObjectKind : std::uint8_t { pen, brush, font, device_context };

struct GdiObject {
  std::variant<Pen, Brush, Font, DeviceContext> value;
  bool stock = false;           // never deleted, not counted as live
  bool delete_pending = false;  // DeleteObject came while it was selected
  int selections = 0;           // device contexts that hold it selected

  ObjectKind kind() const { return static_cast<ObjectKind>(value.index()); }
};

}  // namespace win::gdi
