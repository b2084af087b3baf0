#include "program/config/info_box.h"

#include "program/settings/settings.h"

using namespace win;

// Template of the Info box.
constexpr WORD infoBoxTemplate = 150;

void ShowInfoBox(HWND owner) {
  const DLGPROC procedure = MakeProcInstance(ABOUTDLGPROC, moduleInstance);
  if (procedure == nullptr) return;
  DialogBoxParam(moduleInstance, MAKEINTRESOURCE(infoBoxTemplate), owner, procedure, 0);
  FreeProcInstance(procedure);
}

BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      // The OK button, the only tab stop, gets the focus.
      return TRUE;
    case WM_COMMAND:
      // OK and Enter give IDOK, Esc and Close give IDCANCEL: both close the box.
      if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, 1);
      return TRUE;
    default:
      return FALSE;
  }
}
