#include "program/password/password_notice.h"

#include "program/settings/settings.h"

using namespace win;

std::int16_t noticeEnded = 0;

BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_NCACTIVATE:
      // The notice keeps the activation until it has been answered; once it ends, it
      // lets the prompt take the activation back.
      if (wParam == 0 && noticeEnded == 0) return TRUE;
      return FALSE;

    case WM_INITDIALOG:
      noticeEnded = 0;
      SendDlgItemMessage(dialog, idNoticeIcon, STM_SETICON,
                         LoadIcon(HINSTANCE(), IDI_HAND).value(), 0);
      // The notice stays where its template puts it, relative to the prompt.
      ShowWindow(dialog, SW_SHOWNORMAL);
      SetWindowText(dialog, SaverTitle);
      return TRUE;  // the focus goes to the OK button, the first tab stop

    case WM_COMMAND:
      noticeEnded = 1;
      EndDialog(dialog, 1);
      return TRUE;

    case WM_SYSCOMMAND:
      // No switching away from the notice; its Close command stays the dialog
      // manager's, which turns it into Cancel and so ends the notice.
      switch (wParam) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
        case SC_TASKLIST:
        case SC_HOTKEY:
          return TRUE;
        default:
          return FALSE;
      }

    default:
      return FALSE;
  }
}
