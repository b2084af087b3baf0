// Windows, window classes and the window procedure of the native build.
//
// Checklist: RegisterClass puts one Win32 procedure in front of the saver's, which gets
// every message in its 16-bit form. A top-level pop-up window that covers the primary
// screen (the saver's) covers the virtual screen of all monitors instead, and starts
// with the desktop's picture (desktop_picture.h). In preview mode ("/p") the top-level
// saver window is made a child of the preview window instead; its input messages go to
// Win32's default handling (a preview never wakes), and the program ends within a
// quarter of a second once the preview window has gone, also when the settings page
// ended without destroying it. Window geometry, text, styles and the GWW_ words in 16-bit
// form. Does not offer CallWindowProc, SetWindowLong or window subclassing (the saver
// uses none of them).
#include <algorithm>
#include <unordered_map>

#include "platform/win32/desktop_picture.h"
#include "platform/win32/handles.h"
#include "platform/win32/messages.h"
#include "platform/win32/session.h"
#include "platform/win32/test_run.h"

namespace win32 {

namespace {

// The map is built on first use, so the order in which files are initialised does not matter.
// RegisterClass fills it and window_procedure reads it, both by class atom.
std::unordered_map<ATOM, win::WNDPROC>& class_procedures() {
  static std::unordered_map<ATOM, win::WNDPROC> procedures;
  return procedures;
}

// Out-of-range values stick at the limit instead of wrapping: 40000 becomes 32767, where a plain
// cast would give -25536.
std::int16_t clamp16(long value) {
  return static_cast<std::int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

win::RECT small_rect(const RECT& r) {
  return win::RECT{clamp16(r.left), clamp16(r.top), clamp16(r.right), clamp16(r.bottom)};
}

// Activation, cursor and system-command messages count as input here too. Messages not listed,
// such as WM_CHAR, WM_KEYUP and WM_TIMER, still reach the saver in a preview.
bool is_input(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
    case WM_SETCURSOR:
    case WM_SYSCOMMAND:
      return true;
    default:
      return false;
  }
}

// How often a preview looks whether the settings page's window is still there.
constexpr UINT preview_watch_ms = 250;
HWND preview_window = nullptr;

// A settings page that ends without destroying its window leaves that to the system,
// which may take the saver's child window along without a WM_DESTROY to the saver, and
// its timer with it; so a timer of the thread's own, not the window's, watches.
void CALLBACK watch_preview(HWND, UINT, UINT_PTR, DWORD) {
  if (IsWindow(session().preview_parent)) return;
  if (preview_window != nullptr && IsWindow(preview_window)) {
    // The saver's WM_DESTROY ends its message loop with exit code 0.
    DestroyWindow(preview_window);
  } else {
    PostQuitMessage(0);
  }
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found =
      class_procedures().find(static_cast<ATOM>(GetClassWord(window, GCW_ATOM)));
  if (found == class_procedures().end()) return DefWindowProcA(window, message, wParam, lParam);
  if (session().preview_parent != nullptr && is_input(message)) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  if (message == WM_ERASEBKGND || message == WM_TIMER) {
    show_desktop_picture(window,
                         message == WM_ERASEBKGND ? reinterpret_cast<HDC>(wParam) : nullptr);
  }
  LRESULT result = 0;
  {
    IncomingScope incoming(window, message, wParam, lParam);
    const SaverMessage& m = incoming.saver();
    result = found->second(wrap(window), m.message, m.wParam, m.lParam);
  }
  if (message == WM_TIMER) count_test_tick(window);
  if (message == WM_NCDESTROY) windows().forget(window);
  return result;
}

}  // namespace

}  // namespace win32

namespace win {

using win32::native;
using win32::wrap;

ATOM RegisterClass(const WNDCLASS* windowClass) {
  if (windowClass == nullptr) return 0;
  WNDCLASSA c = {};
  c.style = windowClass->style;
  c.lpfnWndProc = win32::window_procedure;
  c.cbClsExtra = windowClass->cbClsExtra;
  c.cbWndExtra = windowClass->cbWndExtra;
  c.hInstance = native(windowClass->hInstance);
  c.hIcon = native(windowClass->hIcon);
  c.hCursor = native(windowClass->hCursor);
  c.hbrBackground = static_cast<::HBRUSH>(native(HGDIOBJ(windowClass->hbrBackground)));
  c.lpszMenuName = windowClass->lpszMenuName;
  c.lpszClassName = windowClass->lpszClassName;
  const ::ATOM atom = RegisterClassA(&c);
  // The entry is made only for a valid atom. It is in time for the first message, since a window
  // of the class can be created only after this function returns.
  if (atom != 0) win32::class_procedures()[atom] = windowClass->lpfnWndProc;
  return atom;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                    std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                    HWND parent, HMENU menu, HINSTANCE instance, LPARAM createParams) {
  ::HWND native_parent = native(parent);
  ::RECT area{x, y, x + width, y + height};
  const bool top_level = !parent && (style & WS_CHILD) == 0;
  const ::HWND preview = win32::session().preview_parent;
  if (preview != nullptr && top_level) {
    // The preview monitor of the settings page: the window fills it.
    ::GetClientRect(preview, &area);
    native_parent = preview;
    style = (style & ~(WS_POPUP | WS_CAPTION)) | WS_CHILD | WS_VISIBLE;
    exStyle &= ~WS_EX_TOPMOST;
  } else if (top_level && (style & WS_POPUP) != 0 && x == 0 && y == 0 &&
             width == ::GetSystemMetrics(SM_CXSCREEN) &&
             height == ::GetSystemMetrics(SM_CYSCREEN)) {
    // The saver's window, made to cover the screen of Windows 3.1, covers every monitor:
    // one window over the virtual screen, so that input on any monitor reaches it.
    area.left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    area.top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    area.right = area.left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    area.bottom = area.top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    win32::take_desktop_picture(area);
  }
  const ::HWND window = CreateWindowExA(
      exStyle, className, title, style, area.left, area.top, area.right - area.left,
      area.bottom - area.top, native_parent, native(menu), native(instance),
      reinterpret_cast<void*>(static_cast<std::intptr_t>(createParams)));
  if (window != nullptr && native_parent == preview && preview != nullptr &&
      win32::preview_window == nullptr) {
    win32::preview_window = window;
    ::SetTimer(nullptr, 0, win32::preview_watch_ms, win32::watch_preview);
  }
  return wrap(window);
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const ::HWND w = native(window);
  // A message that the handler passes on unchanged goes to Windows in its native form, so nothing
  // lost in the 16-bit form is missing. Anything else is converted below.
  if (const win32::NativeMessage* original =
          win32::IncomingScope::original(w, {message, wParam, lParam})) {
    return static_cast<LRESULT>(
        DefWindowProcA(w, original->message, original->wParam, original->lParam));
  }
  const win32::NativeMessage m = win32::to_native(w, message, wParam, lParam);
  return static_cast<LRESULT>(DefWindowProcA(w, m.message, m.wParam, m.lParam));
}

// The native call fills a zeroed local, so a failed call yields an empty rectangle, and a null
// rect is simply not written.
void GetClientRect(HWND window, RECT* rect) {
  ::RECT r = {};
  ::GetClientRect(native(window), &r);
  if (rect != nullptr) *rect = win32::small_rect(r);
}

void GetWindowRect(HWND window, RECT* rect) {
  ::RECT r = {};
  ::GetWindowRect(native(window), &r);
  if (rect != nullptr) *rect = win32::small_rect(r);
}

void MoveWindow(HWND window, std::int16_t x, std::int16_t y, std::int16_t width,
                std::int16_t height, BOOL repaint) {
  ::MoveWindow(native(window), x, y, width, height, repaint);
}

BOOL ShowWindow(HWND window, std::int16_t command) {
  return ::ShowWindow(native(window), command) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  return ::EnableWindow(native(window), enable) ? TRUE : FALSE;
}

void SetWindowText(HWND window, LPCSTR text) { SetWindowTextA(native(window), text); }

LONG GetWindowLong(HWND window, std::int16_t index) {
  return static_cast<LONG>(GetWindowLongA(native(window), index));
}

// Handles are exchanged for their 16-bit values, since cutting a native handle to a WORD could not
// be undone. An id is cut to its low 16 bits: -1 comes back as 0xFFFF.
WORD GetWindowWord(HWND window, std::int16_t index) {
  const ::HWND w = native(window);
  switch (index) {
    case GWW_HINSTANCE:
      return wrap(reinterpret_cast<::HINSTANCE>(GetWindowLongPtrA(w, GWLP_HINSTANCE))).value();
    case GWW_HWNDPARENT:
      return wrap(reinterpret_cast<::HWND>(GetWindowLongPtrA(w, GWLP_HWNDPARENT))).value();
    case GWW_ID:
      return static_cast<WORD>(GetWindowLongPtrA(w, GWLP_ID));
    default:
      return static_cast<WORD>(::GetWindowWord(w, index));
  }
}

std::int16_t GetSystemMetrics(std::int16_t index) {
  return win32::clamp16(::GetSystemMetrics(index));
}

HWND SetFocus(HWND window) { return wrap(::SetFocus(native(window))); }

HWND GetActiveWindow() {
  // The native call sees only windows of the calling thread's message queue, so it returns null
  // while another program is active.
  if (const ::HWND own = ::GetActiveWindow()) return wrap(own);
  // Windows 3.1 has one active window for the whole system; the window that started the
  // configuration ("/c:HWND") stands for it.
  return wrap(win32::session().configure_owner);
}

void GetCursorPos(POINT* point) {
  ::POINT p = {};
  ::GetCursorPos(&p);
  if (point != nullptr) *point = POINT{win32::clamp16(p.x), win32::clamp16(p.y)};
}

void SetCursorPos(std::int16_t x, std::int16_t y) { ::SetCursorPos(x, y); }

std::int16_t ShowCursor(BOOL show) { return win32::clamp16(::ShowCursor(show)); }

// Win32 declares HCURSOR as the same type as HICON, so an overloaded wrap could not tell them
// apart; the previous cursor needs a function of its own.
HCURSOR SetCursor(HCURSOR cursor) { return win32::wrap_cursor(::SetCursor(native(cursor))); }

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  return wrap(LoadIconA(native(instance), name));
}

}  // namespace win
