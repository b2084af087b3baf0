#include "program/shell/create_saver_window.h"

#include "program/saver/saver_window.h"
#include "program/shell/wake.h"

using namespace win;

const char saverClassName[] = "WindowsScreenSaverClass";

std::int16_t CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance) {
  if (previousInstance) return 0;

  WNDCLASS windowClass;
  windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
  windowClass.lpfnWndProc = SCREENSAVERPROC;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(saverIconId));
  // No cursor shape: the cursor is invisible over the saver window.
  windowClass.hCursor = HCURSOR();
  windowClass.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = saverClassName;
  if (RegisterClass(&windowClass) == 0) return 0;

  // Shown as it is created, so the show command plays no part.
  saverWindow = CreateWindowEx(WS_EX_TOPMOST, saverClassName, "", WS_POPUP | WS_VISIBLE, 0,
                               0, GetSystemMetrics(SM_CXSCREEN),
                               GetSystemMetrics(SM_CYSCREEN), HWND(), HMENU(), instance, 0);
  return saverWindow ? 1 : 0;
}
