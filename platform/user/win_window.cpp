// The window functions of win.h: classes, creation and destruction, window words,
// position and visibility, painting, focus and activation, DefWindowProc, metrics.
// Each finds the current platform's User (current.h) and forwards to it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/kernel/ansi.h"
#include "platform/user/current.h"
#include "platform/user/geometry.h"
#include "platform/user/metrics.h"
#include "platform/user/nonclient.h"

namespace win {

// --- Window classes (window_class.cpp)

ATOM RegisterClass(const WNDCLASS* windowClass) {
  if (windowClass == nullptr) return 0;
  return user::current_user().register_class(*windowClass);
}

// --- Windows (window.cpp)

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                    std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                    HWND parent, HMENU menu, HINSTANCE instance, LPARAM createParams) {
  // For a child, x and y count from the parent's client area and menu carries the id. The result
  // is null for an unknown class or parent, and also when the window's own procedure refuses by
  // answering WM_NCCREATE with 0 or WM_CREATE with -1.
  return user::current_user().create_window(exStyle, className, title, style, x, y, width,
                                            height, parent, menu, instance, createParams);
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, std::int16_t x,
                  std::int16_t y, std::int16_t width, std::int16_t height, HWND parent,
                  HMENU menu, HINSTANCE instance, LPARAM createParams) {
  return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu,
                        instance, createParams);
}

// Also FALSE for a window whose destruction has already begun, so a procedure that calls this from
// its own WM_DESTROY does not start it again.
BOOL DestroyWindow(HWND window) { return user::current_user().destroy_window(window); }

// Still TRUE while a window handles WM_DESTROY and WM_NCDESTROY, because destroy_tree erases the
// record after both.
BOOL IsWindow(HWND window) { return user::current_user().window(window) != nullptr; }

HWND GetParent(HWND window) {
  const user::Window* w = user::current_user().window(window);
  if (w == nullptr) return {};
  // For a top-level window this is the owner, or null if it has none, so a result that is not null
  // does not prove that the window is a child.
  return w->is_child() ? w->parent : w->owner;
}

LONG GetWindowLong(HWND window, std::int16_t index) {
  // An index from 0 up is a byte offset into the window's extra bytes, and four bytes must fit.
  // With 6 extra bytes, index 2 reads bytes 2 to 5, low byte first, while index 3 gives 0.
  return user::current_user().get_window_long(window, index);
}

LONG SetWindowLong(HWND window, std::int16_t index, LONG value) {
  // A new GWL_STYLE is stored and nothing more: changing WS_VISIBLE this way neither repaints nor
  // uncovers anything, which is the work of ShowWindow.
  return user::current_user().set_window_long(window, index, value);
}

WORD GetWindowWord(HWND window, std::int16_t index) {
  return user::current_user().get_window_word(window, index);
}

void SetWindowText(HWND window, LPCSTR text) {
  // Null text is sent as an empty string. The pointer object must be named, so that it lives until
  // SendMessage has returned.
  const user::ScopedFarPointer pointer(text != nullptr ? text : "");
  SendMessage(window, WM_SETTEXT, 0, pointer.token());
}

std::int16_t GetWindowText(HWND window, LPSTR buffer, std::int16_t size) {
  if (buffer == nullptr || size <= 0) return 0;
  // Emptied before the message goes out, so that an unknown window, or one that does not fill the
  // buffer, leaves a valid empty string.
  buffer[0] = '\0';
  const user::ScopedFarPointer pointer(buffer);
  // The size counts the terminator. It is known to be positive here; a negative one would turn
  // into a huge count in the cast.
  return static_cast<std::int16_t>(
      SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), pointer.token()));
}

std::int16_t GetWindowTextLength(HWND window) {
  return static_cast<std::int16_t>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

// --- Position, size, visibility and input state (window_pos.cpp)

void GetClientRect(HWND window, RECT* rect) {
  if (rect == nullptr) return;
  // The client area is held in screen coordinates and is moved to the origin here: (100,
  // 120)-(420, 360) becomes (0, 0)-(320, 240), so right and bottom are the width and height.
  const RECT client = user::current_user().client_rect_on_screen(window);
  *rect = {0, 0, static_cast<std::int16_t>(client.right - client.left),
           static_cast<std::int16_t>(client.bottom - client.top)};
}

void GetWindowRect(HWND window, RECT* rect) {
  if (rect == nullptr) return;
  // This is the whole window with its frame, in screen coordinates even for a child. An unknown
  // handle gives an all-zero rectangle.
  const user::Window* w = user::current_user().window(window);
  *rect = w != nullptr ? w->rect : RECT{};
}

void MoveWindow(HWND window, std::int16_t x, std::int16_t y, std::int16_t width,
                std::int16_t height, BOOL repaint) {
  user::current_user().move_window(window, x, y, width, height, repaint != FALSE);
}

BOOL ShowWindow(HWND window, std::int16_t command) {
  return user::current_user().show_window(window, command);
}

BOOL IsWindowVisible(HWND window) {
  return user::current_user().is_shown(window) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  return user::current_user().enable_window(window, enable != FALSE);
}

BOOL IsWindowEnabled(HWND window) {
  const user::Window* w = user::current_user().window(window);
  // An unknown handle counts as disabled.
  return w != nullptr && w->enabled_flag() ? TRUE : FALSE;
}

void ClientToScreen(HWND window, POINT* point) {
  if (point == nullptr) return;
  // With the client area's corner at (100, 120), the client point (10, 5) becomes (110, 125). The
  // sums are wider than a POINT's 16-bit fields, hence the clamping.
  const RECT client = user::current_user().client_rect_on_screen(window);
  *point = {user::clamp16(point->x + client.left), user::clamp16(point->y + client.top)};
}

void ScreenToClient(HWND window, POINT* point) {
  if (point == nullptr) return;
  // The reverse of ClientToScreen: the client area's corner is subtracted, so points left of it or
  // above it come out negative.
  const RECT client = user::current_user().client_rect_on_screen(window);
  *point = {user::clamp16(point->x - client.left), user::clamp16(point->y - client.top)};
}

HWND WindowFromPoint(POINT point) { return user::current_user().window_from_point(point); }

// --- Painting (paint.cpp)

void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  user::User& u = user::current_user();
  // A null handle stands for the desktop, while an unknown one is ignored further down; the two
  // must be told apart before the window is looked up.
  if (!window) {
    // The desktop's invalidation repaints every window.
    u.expose(gdi::Region(u.gdi().screen_rect()));
    return;
  }
  if (u.window(window) == nullptr) return;
  const RECT client = u.client_rect_on_screen(window);
  // Regions are kept in screen coordinates, as in visible_region. Without a rectangle, the whole
  // client area is invalidated.
  gdi::Region area(user::pixel_rect(client));
  if (rect != nullptr) {
    // The caller's rectangle is moved to the screen and cut to the client area, so it cannot
    // invalidate the frame. With the client area at (100, 120)-(420, 360), (-10, 0)-(50, 20) moves
    // to (90, 120)-(150, 140) and is cut to (100, 120)-(150, 140).
    area.intersect(user::pixel_rect(user::offset_rect(*rect, client.left, client.top)));
  }
  u.invalidate(window, area, erase != FALSE);
}

void ValidateRect(HWND window, const RECT* rect) {
  user::User& u = user::current_user();
  if (rect == nullptr) {
    u.validate(window, nullptr);
    return;
  }
  const RECT client = u.client_rect_on_screen(window);
  // Moved to the screen as in InvalidateRect, so that both describe the same pixels for the same
  // rectangle.
  const gdi::Region area(user::pixel_rect(user::offset_rect(*rect, client.left, client.top)));
  u.validate(window, &area);
}

void UpdateWindow(HWND window) { user::current_user().update_window(window); }

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  // Without a PAINTSTRUCT painting does not begin, and the null DC tells the caller so.
  if (paint == nullptr) return {};
  return user::current_user().begin_paint(window, *paint);
}

void EndPaint(HWND window, const PAINTSTRUCT* paint) {
  // Takes the structure that BeginPaint filled, for the same window.
  if (paint != nullptr) user::current_user().end_paint(window, *paint);
}

HDC GetDC(HWND window) { return user::current_user().get_dc(window); }

std::int16_t ReleaseDC(HWND window, HDC dc) {
  return user::current_user().release_dc(window, dc);
}

// --- Focus and activation (focus_activation.cpp)

HWND SetFocus(HWND window) { return user::current_user().set_focus(window); }

HWND GetFocus() { return user::current_user().focus(); }

HWND GetActiveWindow() { return user::current_user().active_window(); }

HWND SetActiveWindow(HWND window) {
  user::User& u = user::current_user();
  // Read before the activation below, which changes it.
  const HWND previous = u.active_window();
  if (u.window(window) == nullptr) return {};
  // Only top-level windows are activated, so a child's handle activates the window that contains
  // it. WA_ACTIVE marks an activation that did not come from a mouse click.
  u.activate(u.top_level_of(window), WA_ACTIVE);
  return previous;
}

// --- DefWindowProc (defwindow.cpp)

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return user::current_user().default_window_procedure(window, message, wParam, lParam);
}

// No sound device: the beep is silent, but it keeps its place in the program's flow.
void MessageBeep(UINT) {}

// --- System metrics (metrics.cpp)

std::int16_t GetSystemMetrics(std::int16_t index) {
  return user::current_user().system_metric(index);
}

}  // namespace win
