// The message functions of win.h: the queue, GetMessage and PeekMessage, timers, hooks,
// keyboard state and the cursor. Each finds the current platform's User (current.h) and
// forwards to it.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/kernel/ansi.h"
#include "platform/user/current.h"
#include "platform/user/geometry.h"
#include "platform/user/metrics.h"

namespace win {

// --- The message queue (message_queue.cpp)

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return user::current_user().post(window, message, wParam, lParam);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The procedure has run by the time this returns. SetWindowText, GetWindowText and create_window
  // count on that: the ScopedFarPointer whose token they send ends with their own scope, so such a
  // token must not go through PostMessage.
  return user::current_user().send(window, message, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  if (procedure == nullptr) return 0;
  // The procedure is called directly, without looking up the window or its current procedure. A
  // subclassing procedure can therefore pass a message on to the one it replaced without getting
  // it back itself.
  return procedure(window, message, wParam, lParam);
}

void PostQuitMessage(std::int16_t exitCode) { user::current_user().post_quit(exitCode); }

UINT RegisterWindowMessage(LPCSTR name) {
  return user::current_user().register_window_message(name);
}

LONG DispatchMessage(const MSG* message) {
  if (message == nullptr) return 0;
  return user::current_user().dispatch(*message);
}

BOOL TranslateMessage(const MSG* message) {
  if (message == nullptr) return FALSE;
  return user::current_user().translate(*message);
}

// --- GetMessage and PeekMessage (get_message.cpp)

BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last) {
  // Taken into a local, so that a caller who passes null still takes the message off the queue.
  MSG taken;
  const BOOL result = user::current_user().get_message(taken, {window, first, last});
  // Copied whatever the result is: FALSE means WM_QUIT, and the caller finds the exit code in that
  // message's wParam.
  if (message != nullptr) *message = taken;
  return result;
}

BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  MSG taken;
  // Only the PM_REMOVE bit is looked at; other bits in the argument have no effect here.
  const BOOL result = user::current_user().peek_message(
      taken, {window, first, last}, (remove & PM_REMOVE) != 0);
  // Unlike GetMessage, this leaves the caller's MSG as it was when no message matches.
  if (result && message != nullptr) *message = taken;
  return result;
}

// --- Timers (timer.cpp)

UINT SetTimer(HWND window, UINT id, UINT elapseMs, TIMERPROC procedure) {
  return user::current_user().set_timer(window, id, elapseMs, procedure);
}

// A window's remaining timers need no call to this when it is destroyed, since destroy_tree ends
// them through kill_timers_of.
BOOL KillTimer(HWND window, UINT id) { return user::current_user().kill_timer(window, id); }

// --- Hooks (hook.cpp)

HOOKPROC SetWindowsHook(std::int16_t hookKind, HOOKPROC procedure) {
  return user::current_user().set_windows_hook(hookKind, procedure);
}

BOOL UnhookWindowsHook(std::int16_t hookKind, HOOKPROC procedure) {
  return user::current_user().unhook_windows_hook(hookKind, procedure);
}

LRESULT DefHookProc(std::int16_t code, WPARAM wParam, LPARAM lParam, HOOKPROC* nextHook) {
  return user::current_user().default_hook_procedure(code, wParam, lParam, nextHook);
}

// --- Keyboard state (input.cpp)

std::int16_t GetKeyState(std::int16_t virtualKey) {
  return user::current_user().key_state(virtualKey);
}

// --- The cursor (cursor.cpp)

std::int16_t ShowCursor(BOOL show) { return user::current_user().show_cursor(show != FALSE); }

HCURSOR SetCursor(HCURSOR cursor) { return user::current_user().set_cursor(cursor); }

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  return user::current_user().load_cursor(instance, name);
}

void GetCursorPos(POINT* point) {
  // The position is in screen coordinates; ScreenToClient converts it for a window.
  if (point != nullptr) *point = user::current_user().cursor_position();
}

void SetCursorPos(std::int16_t x, std::int16_t y) { user::current_user().set_cursor_pos(x, y); }

// The capture does not outlive its window: destroy_window clears it when the window or one inside
// it holds it.
HWND SetCapture(HWND window) { return user::current_user().set_capture(window); }

void ReleaseCapture() { user::current_user().release_capture(); }

HWND GetCapture() { return user::current_user().capture(); }

}  // namespace win
