#include "program/shell/wake.h"

#include "program/password/wake_password.h"

using namespace win;

std::int16_t mouseStartKnown = 0;
POINT mouseStart;
std::int16_t wakeInProgress = 0;
HWND saverWindow;

namespace {

std::int16_t Abs16(int difference) {
  const auto d = static_cast<std::int16_t>(difference);
  return d < 0 ? static_cast<std::int16_t>(-d) : d;
}

// Asks for permission to close, once at a time. While the prompt runs, or once closing
// is permitted, every further attempt gets 0 and nothing else happens.
LRESULT WakeGate(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wakeInProgress == 1) return 0;
  wakeInProgress = 1;
  if (CheckWakePassword(saverWindow)) {
    // wakeInProgress stays 1: the posted WM_CLOSE destroys the window, and nothing may
    // ask again before it is gone.
    PostMessage(window, WM_CLOSE, 0, 0);
  } else {
    wakeInProgress = 0;
    SetFocus(window);
    // After a refusal that a mouse move caused, the next move only remembers where the
    // cursor is now; otherwise it would wake again at once.
    if (message == WM_MOUSEMOVE) mouseStartKnown = 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// For WM_MOUSEMOVE and deactivation. The message's own coordinates are not used: the
// cursor position is read in screen pixels.
LRESULT MouseDistanceTest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (mouseStartKnown == 0) {
    GetCursorPos(&mouseStart);
    mouseStartKnown = 1;
    return DefWindowProc(window, message, wParam, lParam);
  }
  POINT p;
  GetCursorPos(&p);
  const std::int16_t dx = Abs16(p.x - mouseStart.x);
  const std::int16_t dy = Abs16(p.y - mouseStart.y);
  if (static_cast<std::int16_t>(dx + dy) <= wakeDistancePixels) {
    return DefWindowProc(window, message, wParam, lParam);
  }
  return WakeGate(window, message, wParam, lParam);
}

// A button press moves the cursor one pixel right and up (left and up where it cannot
// go right and down), so that the cursor shows where it is once the window is gone.
void NudgeCursor() {
  POINT p;
  GetCursorPos(&p);
  p.x = static_cast<std::int16_t>(p.x + 1);
  p.y = static_cast<std::int16_t>(p.y + 1);
  SetCursorPos(p.x, p.y);
  POINT q;
  GetCursorPos(&q);
  // Windows keeps the cursor on the screen: at the bottom-right corner pixel the move
  // had no effect at all.
  if (q.x != p.x && q.y != p.y) p.x = static_cast<std::int16_t>(p.x - 2);
  p.y = static_cast<std::int16_t>(p.y - 2);
  SetCursorPos(p.x, p.y);
}

}  // namespace

LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      break;

    case WM_SETCURSOR:
      // The class has no cursor, so the cursor is invisible over the window.
      SetCursor(HCURSOR());
      break;

    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
      if (wParam == 0) return MouseDistanceTest(window, message, wParam, lParam);
      break;

    case WM_NCACTIVATE:
      // The window refuses to be deactivated, except so that the password prompt can
      // become the active window.
      if (wParam == 0 && wakeInProgress == 0) return 0;
      break;

    case WM_SYSCOMMAND:
      // Neither another screen saver nor the Close command: the saver window closes only
      // through the wake gate.
      if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE) return 0;
      break;

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return WakeGate(window, message, wParam, lParam);

    case WM_MOUSEMOVE:
      return MouseDistanceTest(window, message, wParam, lParam);

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      NudgeCursor();
      return WakeGate(window, message, wParam, lParam);

    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}
