// Painting: update regions, WM_PAINT, BeginPaint/EndPaint and the DCs of windows.
#include "platform/user/geometry.h"
#include "platform/user/user.h"

namespace win::user {

// Posts nothing: it only grows the window's update region, from which take_paint later makes a
// WM_PAINT.
void User::invalidate(HWND hwnd, const gdi::Region& area_on_screen, bool erase) {
  Window* w = window(hwnd);
  if (w == nullptr) return;
  // Only what shows can be painted; the rest is painted when it is uncovered.
  gdi::Region part = visible_region(hwnd, Area::whole_window);
  part.intersect(area_on_screen);
  if (part.empty()) return;
  w->update.unite(part);
  // The flag is only ever raised here, so a later call without erase does not cancel an erase
  // already asked for.
  if (erase) w->erase_pending = true;
  gdi::Region outside_client = part;
  // Whatever is left after taking away the client area lies on the frame or caption, which
  // WM_NCPAINT has to draw.
  outside_client.subtract(gdi::Region(pixel_rect(client_rect_on_screen(hwnd))));
  if (!outside_client.empty()) w->frame_pending = true;
}

void User::validate(HWND hwnd, const gdi::Region* area_on_screen) {
  Window* w = window(hwnd);
  if (w == nullptr) return;
  if (area_on_screen == nullptr) {
    w->update = {};
  } else {
    w->update.subtract(*area_on_screen);
  }
  // Both flags outlive a partial validation; they fall only once nothing is left to paint.
  if (w->update.empty()) {
    w->erase_pending = false;
    w->frame_pending = false;
  }
}

bool User::needs_paint(const Window& w) const {
  return !w.update.empty() && is_shown(w.handle);
}

// WM_PAINT is made on demand and the update region is left as it is, so the same window is offered
// again until begin_paint or validate empties its region.
bool User::take_paint(MSG& out, const MessageFilter& filter) {
  // Parents paint before their children, the topmost windows first.
  const HWND hwnd = find_top_down([&](HWND candidate) {
    return needs_paint(*window(candidate)) && filter.accepts_window(candidate, *this);
  });
  if (!hwnd) return false;
  const MSG paint = make_message(hwnd, WM_PAINT, 0, 0);
  // The search checked only the window; this checks the message range, so a filter for other
  // messages gets no WM_PAINT.
  if (!filter.accepts(paint)) return false;
  out = paint;
  return true;
}

HDC User::get_dc(HWND hwnd) {
  if (faults_.should_fail(Service::GetDC)) return {};
  if (!hwnd) return gdi_.open_dc(0, 0, gdi::Region(gdi_.screen_rect()));
  if (window(hwnd) == nullptr) return {};
  const RECT client = client_rect_on_screen(hwnd);
  return gdi_.open_dc(client.left, client.top, visible_region(hwnd, Area::client));
}

HDC User::open_window_dc(HWND hwnd) {
  const Window* w = window(hwnd);
  if (w == nullptr) return {};
  return gdi_.open_dc(w->rect.left, w->rect.top, visible_region(hwnd, Area::whole_window));
}

std::int16_t User::release_dc(HWND, HDC dc) {
  if (gdi_.device_context(dc) == nullptr) return 0;
  gdi_.close_dc(dc);
  return 1;
}

HDC User::begin_paint(HWND hwnd, PAINTSTRUCT& paint) {
  paint = {};
  if (window(hwnd) == nullptr) return {};
  // Windows paints the frame from BeginPaint when the update region reaches it.
  if (window(hwnd)->frame_pending) {
    // Cleared before the send, so that a frame invalidated while WM_NCPAINT is handled stays
    // marked for the next paint.
    window(hwnd)->frame_pending = false;
    send(hwnd, WM_NCPAINT, 0, 0);
  }
  // Looked up afresh, because the WM_NCPAINT handler may have destroyed the window.
  Window* w = window(hwnd);
  if (w == nullptr) return {};
  const RECT client = client_rect_on_screen(hwnd);
  gdi::Region update = w->update;
  update.intersect(gdi::Region(pixel_rect(client)));
  const bool erase = w->erase_pending;
  // Emptied before WM_ERASEBKGND goes out, so that whatever its handler invalidates is kept for
  // another WM_PAINT.
  w->update = {};
  w->erase_pending = false;

  gdi::Region clip = visible_region(hwnd, Area::client);
  clip.intersect(update);
  const HDC dc = gdi_.open_dc(client.left, client.top, clip);
  paint.hdc = dc;
  // rcPaint is in client coordinates: with the client area at x = 100, an update from 120 to 150
  // becomes 20 to 50.
  paint.rcPaint = offset_rect(api_rect(update.bounds()), -client.left, -client.top);
  if (update.empty()) paint.rcPaint = {};
  paint.fErase = TRUE;
  if (erase && dc) {
    // fErase tells the window to erase by itself when WM_ERASEBKGND did not.
    paint.fErase = send(hwnd, WM_ERASEBKGND, dc.value(), 0) == 0 ? TRUE : FALSE;
  }
  return dc;
}

void User::end_paint(HWND, const PAINTSTRUCT& paint) {
  if (paint.hdc) gdi_.close_dc(paint.hdc);
}

void User::update_window(HWND hwnd) {
  const Window* w = window(hwnd);
  // Sent straight to the window procedure, past the queue and its filters, and only when something
  // shown is waiting.
  if (w != nullptr && needs_paint(*w)) send(hwnd, WM_PAINT, 0, 0);
}

}  // namespace win::user
