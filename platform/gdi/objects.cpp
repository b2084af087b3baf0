// Pens, brushes, fonts, the stock objects, SelectObject and DeleteObject.
#include <cstdio>
#include <string>
#include <utility>

#include "platform/gdi/gdi.h"

namespace win::gdi {

namespace {

constexpr std::int16_t system_font_point_size = 10;

// The stock brushes in the colours that Windows 3.1 gives them.
struct StockBrush {
  std::int16_t index;
  COLORREF colour;
  bool null;
};
constexpr StockBrush stock_brushes[] = {
    {WHITE_BRUSH, RGB(255, 255, 255), false}, {LTGRAY_BRUSH, RGB(192, 192, 192), false},
    {GRAY_BRUSH, RGB(128, 128, 128), false},  {DKGRAY_BRUSH, RGB(64, 64, 64), false},
    {BLACK_BRUSH, RGB(0, 0, 0), false},       {NULL_BRUSH, RGB(0, 0, 0), true},
};

}  // namespace

void Gdi::make_stock_objects() {
  const auto add_stock = [this](std::int16_t index, auto value) {
    GdiObject record{std::move(value)};
    record.stock = true;
    stock_[static_cast<std::size_t>(index)] = insert(std::move(record));
  };
  for (const StockBrush& b : stock_brushes)
    add_stock(b.index, Brush{b.null, pixel_from_colorref(b.colour)});
  add_stock(WHITE_PEN, Pen{false, 0x00FFFFFFu});
  add_stock(BLACK_PEN, Pen{false, 0x00000000u});
  add_stock(NULL_PEN, Pen{true, 0});
  add_stock(SYSTEM_FONT, Font{"System", system_font_point_size});
}

WORD Gdi::insert(GdiObject record) {
  const WORD handle = objects_.insert(std::move(record));
  if (handle == 0) unsupported("the GDI object table is full (a program leaks objects?)");
  return handle;
}

GdiObject* Gdi::object(WORD handle) { return objects_.find(handle); }
const GdiObject* Gdi::object(WORD handle) const { return objects_.find(handle); }

template <class T>
const T* Gdi::usable(WORD handle) const {
  const GdiObject* found = object(handle);
  if (found == nullptr || found->delete_pending) return nullptr;
  return std::get_if<T>(&found->value);
}

const Pen* Gdi::pen(HPEN pen) const { return usable<Pen>(pen.value()); }
const Brush* Gdi::brush(HBRUSH brush) const { return usable<Brush>(brush.value()); }
const Font* Gdi::font(HFONT font) const { return usable<Font>(font.value()); }

// A DC always holds a pen, a brush and a font: selection keeps each alive until it is
// replaced, and a fresh DC starts with stock objects.
const Pen& Gdi::selected_pen(const DeviceContext& dc) const {
  return std::get<Pen>(object(dc.pen.value())->value);
}
const Brush& Gdi::selected_brush(const DeviceContext& dc) const {
  return std::get<Brush>(object(dc.brush.value())->value);
}
const Font& Gdi::selected_font(const DeviceContext& dc) const {
  return std::get<Font>(object(dc.font.value())->value);
}

HPEN Gdi::create_pen(std::int16_t style, std::int16_t width, COLORREF colour) {
  if (faults_.should_fail(Service::CreatePen)) return nullptr;
  if (style != PS_SOLID && style != PS_NULL) {
    unsupported("CreatePen: only PS_SOLID and PS_NULL pens are supported, not style " +
                std::to_string(style));
    return nullptr;
  }
  // Width 0 means one pixel whatever the mapping, as in Windows.
  if (width < 0 || width > 1) {
    unsupported("CreatePen: only pens 0 or 1 pixel wide are supported, not " +
                std::to_string(width));
    return nullptr;
  }
  return HPEN(insert(GdiObject{Pen{style == PS_NULL, pixel_from_colorref(colour)}}));
}

HBRUSH Gdi::create_solid_brush(COLORREF colour) {
  if (faults_.should_fail(Service::CreateSolidBrush)) return nullptr;
  return make_brush({BS_SOLID, colour, 0});
}

HBRUSH Gdi::create_brush(const LOGBRUSH& brush) {
  if (faults_.should_fail(Service::CreateBrushIndirect)) return nullptr;
  return make_brush(brush);
}

HBRUSH Gdi::make_brush(const LOGBRUSH& brush) {
  if (brush.lbStyle != BS_SOLID && brush.lbStyle != BS_NULL) {
    unsupported("CreateBrushIndirect: only BS_SOLID and BS_NULL brushes are supported, "
                "not style " + std::to_string(brush.lbStyle));
    return nullptr;
  }
  return HBRUSH(
      insert(GdiObject{Brush{brush.lbStyle == BS_NULL, pixel_from_colorref(brush.lbColor)}}));
}

HFONT Gdi::create_font(std::string face, std::int16_t point_size) {
  return HFONT(insert(GdiObject{Font{std::move(face), point_size}}));
}

HGDIOBJ Gdi::stock_object(std::int16_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= stock_.size()) return nullptr;
  return HGDIOBJ(stock_[static_cast<std::size_t>(index)]);
}

HGDIOBJ Gdi::select_object(HDC dc_handle, HGDIOBJ handle) {
  DeviceContext* dc = device_context(dc_handle);
  GdiObject* selected = object(handle.value());
  if (dc == nullptr || selected == nullptr || selected->delete_pending) return nullptr;
  WORD replaced = 0;
  switch (selected->kind()) {
    case ObjectKind::pen:
      replaced = std::exchange(dc->pen, HPEN(handle)).value();
      break;
    case ObjectKind::brush:
      replaced = std::exchange(dc->brush, HBRUSH(handle)).value();
      break;
    case ObjectKind::font:
      replaced = std::exchange(dc->font, HFONT(handle)).value();
      break;
    case ObjectKind::device_context:
      return nullptr;
  }
  ++selected->selections;
  release_selection(replaced);
  return HGDIOBJ(replaced);
}

void Gdi::release_selection(WORD handle) {
  GdiObject* released = object(handle);
  if (released == nullptr) return;
  --released->selections;
  // Windows defers deleting an object that is still selected until it is deselected.
  if (released->selections == 0 && released->delete_pending) objects_.erase(handle);
}

// TRUE when the object is gone or will go as soon as no DC holds it any more; FALSE for
// a handle that names no deletable object: null, stale, already deleted, a DC, or a
// stock object (those live as long as the platform, and saying TRUE would claim a
// deletion that never happens).
BOOL Gdi::delete_object(HGDIOBJ handle) {
  GdiObject* doomed = object(handle.value());
  if (doomed == nullptr || doomed->stock || doomed->delete_pending ||
      doomed->kind() == ObjectKind::device_context)
    return FALSE;
  if (doomed->selections > 0) {
    doomed->delete_pending = true;
    return TRUE;
  }
  objects_.erase(handle.value());
  return TRUE;
}

LiveObjects Gdi::live_objects() const {
  LiveObjects live;
  objects_.for_each([&live](const GdiObject& o) {
    if (o.stock) return;
    switch (o.kind()) {
      case ObjectKind::pen: ++live.pens; break;
      case ObjectKind::brush: ++live.brushes; break;
      case ObjectKind::font: ++live.fonts; break;
      case ObjectKind::device_context: ++live.dcs; break;
    }
  });
  return live;
}

void Gdi::unsupported(std::string_view what) {
  std::fprintf(stderr, "spiegelflug: gdi: %.*s\n", static_cast<int>(what.size()), what.data());
}

}  // namespace win::gdi
