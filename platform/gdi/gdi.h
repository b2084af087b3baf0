// GDI state: the screen framebuffer with its damage, the handle table of device
// contexts, pens, brushes and fonts, and the stock objects.
//
// Contract: owned by win::Platform; the win.h functions reach it only in their bridges
// (win_gdi.cpp, win_text.cpp), user/ through its owner. Knows nothing of windows: user/ hands it the origin and
// the visible region of each device context it makes (open_dc) and closes it again
// (close_dc). The presenter and the host face (Platform::screen, take_damage) read the
// screen through take_update(), screen_view() and take_damage(). Nothing here sleeps, waits or reads the clock.
//
// The methods are grouped by the file that defines them: objects.cpp (pens, brushes,
// fonts, stock objects, SelectObject, DeleteObject), device_context.cpp (DCs and their
// modes), fill.cpp (Rectangle, FillRect), blit.cpp (BitBlt), stretch.cpp (StretchBlt).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/faults.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/framebuffer.h"
#include "platform/gdi/handle_table.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/win.h"

namespace win::gdi {

class FontLibrary;

// Objects that a program made and has not deleted yet. Stock objects are not counted;
// an object whose deletion waits for its deselection still is.
struct LiveObjects {
  int pens = 0;
  int brushes = 0;
  int fonts = 0;
  int dcs = 0;
  friend bool operator==(const LiveObjects&, const LiveObjects&) = default;
};

class Gdi {
 public:
  Gdi(Backend& backend, Faults& faults);
  ~Gdi();
  Gdi(const Gdi&) = delete;
  Gdi& operator=(const Gdi&) = delete;

  // --- The screen
  ScreenSize screen_size() const { return {screen_.width(), screen_.height()}; }
  PixelRect screen_rect() const { return screen_.bounds(); }
  PixelView screen_view() const { return screen_.view(); }
  // The area written since the last call, in bands (damage.h), valid until the next
  // write or take; the next damage starts empty.
  std::span<const PixelRect> take_damage() { return screen_.take_damage(); }
  // What changed since the last take, for a present (framebuffer.h).
  Framebuffer::Update take_update(bool with_fills) { return screen_.take_update(with_fills); }
  std::uint32_t pixel(int x, int y) const { return screen_.pixel(x, y); }
  // Solid fills drawn but not yet written into the pixels.
  std::size_t pending_fills() const { return screen_.pending_fills(); }

  // --- The desktop: what the screen shows where no window lies
  // Keeps a copy of the screen as it is now (the initial screen) as the desktop's
  // picture. Without one, the desktop keeps whatever was drawn on it last.
  void keep_desktop();
  // Paints the desktop's picture into `area` (screen pixels); nothing without a picture.
  void paint_desktop(const Region& area);

  // --- Device contexts, for user/ (GetDC, BeginPaint) and tests
  // A DC whose logical (0,0) is the screen pixel (origin_x, origin_y) and that draws
  // only inside `clip` (screen pixels). It holds BLACK_PEN, WHITE_BRUSH, SYSTEM_FONT,
  // BLACKONWHITE, black text on a white OPAQUE background. Null when the table is full.
  HDC open_dc(int origin_x, int origin_y, Region clip);
  // Deselects the DC's objects (finishing deletions that waited for that) and frees
  // it. A handle that is not a live DC is ignored.
  void close_dc(HDC dc);
  // The record of a live DC, or null.
  DeviceContext* device_context(HDC dc);

  // --- Objects (objects.cpp)
  HPEN create_pen(std::int16_t style, std::int16_t width, COLORREF colour);  // fault: CreatePen
  HBRUSH create_solid_brush(COLORREF colour);     // fault: Service::CreateSolidBrush
  HBRUSH create_brush(const LOGBRUSH& brush);      // fault: Service::CreateBrushIndirect
  // A font object for the text code; counted in LiveObjects::fonts.
  HFONT create_font(std::string face, std::int16_t point_size);
  HGDIOBJ stock_object(std::int16_t index) const;
  HGDIOBJ select_object(HDC dc, HGDIOBJ object);
  BOOL delete_object(HGDIOBJ object);
  // The object behind a handle that a program may still use (live, right kind, not
  // waiting for deletion), or null.
  const Pen* pen(HPEN pen) const;
  const Brush* brush(HBRUSH brush) const;
  const Font* font(HFONT font) const;
  // The objects selected into a DC; these exist while selected, deleted or not.
  const Pen& selected_pen(const DeviceContext& dc) const;
  const Brush& selected_brush(const DeviceContext& dc) const;
  const Font& selected_font(const DeviceContext& dc) const;
  LiveObjects live_objects() const;
  // The faces behind font objects, loaded on first use (font.cpp).
  FontLibrary& fonts();

  // --- DC modes (device_context.cpp)
  std::int16_t set_stretch_mode(HDC dc, std::int16_t mode);
  std::int16_t get_stretch_mode(HDC dc);
  COLORREF set_text_colour(HDC dc, COLORREF colour);
  COLORREF set_background_colour(HDC dc, COLORREF colour);
  std::int16_t set_background_mode(HDC dc, std::int16_t mode);

  // --- Drawing, all in the DC's logical coordinates and clipped to its region
  BOOL rectangle(HDC dc, std::int16_t left, std::int16_t top, std::int16_t right,
                 std::int16_t bottom);
  std::int16_t fill_rect(HDC dc, const RECT& rect, HBRUSH brush);
  BOOL bit_blt(HDC destination, std::int16_t x, std::int16_t y, std::int16_t width,
               std::int16_t height, HDC source, std::int16_t source_x,
               std::int16_t source_y, DWORD rop);
  BOOL stretch_blt(HDC destination, std::int16_t x, std::int16_t y, std::int16_t width,
                   std::int16_t height, HDC source, std::int16_t source_x,
                   std::int16_t source_y, std::int16_t source_width,
                   std::int16_t source_height, DWORD rop);

  // Fills `rect` (screen pixels) with one pixel value inside the DC's clip, as pending
  // fills of the framebuffer. The building block of the solid fills.
  void fill_clipped(const DeviceContext& dc, const PixelRect& rect, std::uint32_t pixel);

  // Writes "spiegelflug: gdi: <what>" to stderr: the diagnostic of everything this
  // layer refuses because it does not support it.
  static void unsupported(std::string_view what);

 private:
  GdiObject* object(WORD handle);
  const GdiObject* object(WORD handle) const;
  template <class T>
  const T* usable(WORD handle) const;
  WORD insert(GdiObject object);
  HBRUSH make_brush(const LOGBRUSH& brush);
  // One selection fewer; frees the object when its deletion was waiting for that.
  void release_selection(WORD handle);
  void make_stock_objects();

  Faults& faults_;
  Framebuffer screen_;
  std::vector<std::uint32_t> desktop_;  // rows of the screen's width; empty: none kept
  HandleTable<GdiObject> objects_;
  std::array<WORD, SYSTEM_FONT + 1> stock_{};  // by stock index; 0 where none
  std::unique_ptr<FontLibrary> fonts_;
};

}  // namespace win::gdi
