// The message loop, sending and posting, registered messages and timers of the native
// build.
//
// Checklist: GetMessage keeps the Win32 message it took, so that TranslateMessage and
// DispatchMessage of the same message work on the original; messages the saver sends
// or posts are translated by their target (messages.h). Timers have no procedure (the
// saver uses WM_TIMER). Does not offer PeekMessage or IsDialogMessage.
#include <cstdio>
#include <cstdlib>

#include "platform/win32/handles.h"
#include "platform/win32/messages.h"

namespace win32 {

namespace {

struct Taken {
  ::MSG native = {};
  win::MSG saver;
};

thread_local Taken last;

bool same(const win::MSG& a, const win::MSG& b) {
  return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam &&
         a.lParam == b.lParam;
}

// The taken message when `message` is it, else a Win32 message made from it.
::MSG native_message(const win::MSG& message) {
  if (same(message, last.saver)) return last.native;
  ::MSG m = last.native;
  m.hwnd = native(message.hwnd);
  const NativeMessage n = to_native(m.hwnd, message.message, message.wParam, message.lParam);
  m.message = n.message;
  m.wParam = n.wParam;
  m.lParam = n.lParam;
  return m;
}

}  // namespace

}  // namespace win32

namespace win {

using win32::native;
using win32::wrap;

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
  ::MSG m = {};
  const BOOL got = ::GetMessageA(&m, native(window), first, last) > 0 ? TRUE : FALSE;
  MSG s;
  s.hwnd = wrap(m.hwnd);
  s.message = static_cast<UINT>(m.message);
  s.wParam = static_cast<WPARAM>(m.wParam);
  s.lParam = static_cast<LPARAM>(m.lParam);
  s.time = m.time;
  s.pt = POINT{static_cast<std::int16_t>(m.pt.x), static_cast<std::int16_t>(m.pt.y)};
  win32::last.native = m;
  win32::last.saver = s;
  if (message != nullptr) *message = s;
  return got;
}

BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  const ::MSG m = win32::native_message(*message);
  return ::TranslateMessage(&m) ? TRUE : FALSE;
}

LONG DispatchMessage(const MSG* message) {
  if (message == nullptr) return 0;
  const ::MSG m = win32::native_message(*message);
  return static_cast<LONG>(::DispatchMessageA(&m));
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const ::HWND w = native(window);
  const win32::NativeMessage m = win32::to_native(w, message, wParam, lParam);
  return ::PostMessageA(w, m.message, m.wParam, m.lParam) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const ::HWND w = native(window);
  const win32::NativeMessage m = win32::to_native(w, message, wParam, lParam);
  return static_cast<LRESULT>(::SendMessageA(w, m.message, m.wParam, m.lParam));
}

void PostQuitMessage(std::int16_t exitCode) { ::PostQuitMessage(exitCode); }

UINT RegisterWindowMessage(LPCSTR name) {
  // Registered numbers lie in 0xC000..0xFFFF, in Win32 as in Windows 3.1.
  return static_cast<UINT>(::RegisterWindowMessageA(name));
}

UINT SetTimer(HWND window, UINT id, UINT elapseMs, TIMERPROC procedure) {
  if (procedure != nullptr) {
    std::fprintf(stderr, "spiegelflug: timer procedures are not supported\n");
    std::abort();
  }
  return static_cast<UINT>(::SetTimer(native(window), id, elapseMs, nullptr));
}

BOOL KillTimer(HWND window, UINT id) { return ::KillTimer(native(window), id) ? TRUE : FALSE; }

}  // namespace win
