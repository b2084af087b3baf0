#include "program/password/password_prompt.h"

#include "program/password/encoding.h"
#include "program/password/password_notice.h"
#include "program/settings/settings.h"

using namespace win;

std::int16_t noticeShown = 0;

namespace {

// Overwrites a buffer that held a password. The writes go through a volatile pointer so
// that the compiler cannot drop them as stores to memory that is never read again.
void WipePassword(char* buffer, int size) {
  volatile char* bytes = buffer;
  for (int i = 0; i < size; ++i) bytes[i] = 0;
}

void InitialisePrompt(HWND dialog) {
  SendDlgItemMessage(dialog, idPromptIcon, STM_SETICON,
                     LoadIcon(HINSTANCE(), IDI_EXCLAMATION).value(), 0);
  SetWindowText(dialog, SaverTitle);

  // Centred on the screen; the halves are signed 16-bit divisions, truncated toward
  // zero, so an odd size puts the extra pixel right of and below the centre.
  RECT rect;
  GetWindowRect(dialog, &rect);
  const std::int16_t screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const std::int16_t screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const auto minusWidth = static_cast<std::int16_t>(rect.left - rect.right);
  const auto minusHeight = static_cast<std::int16_t>(rect.top - rect.bottom);
  const auto left = static_cast<std::int16_t>(screenWidth / 2 + minusWidth / 2);
  const auto top = static_cast<std::int16_t>(screenHeight / 2 + minusHeight / 2);
  MoveWindow(dialog, left, top, static_cast<std::int16_t>(rect.right - rect.left),
             static_cast<std::int16_t>(rect.bottom - rect.top), FALSE);

  // Posted, not sent: the limit reaches the field through the dialog's own loop.
  PostMessage(GetDlgItem(dialog, idPromptPassword), EM_LIMITTEXT, passwordMaximumLength, 0);
  ShowWindow(dialog, SW_SHOWNORMAL);
  // The prompt ends only through OK and Cancel.
  EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
}

// Cancel, and the end of a wrong password: the greyed Close item goes back to normal.
void EndPromptRefused(HWND dialog) {
  GetSystemMenu(dialog, TRUE);
  EndDialog(dialog, 0);
}

// Compares the encoded typed text with the stored, encoded password. Both buffers are
// wiped before it returns: the typed one holds the password, and on a match the stored
// one holds exactly the encoding of what was typed.
bool TypedPasswordMatches(HWND dialog) {
  char typed[passwordBufferSize];
  char stored[passwordBufferSize];
  GetDlgItemText(dialog, idPromptPassword, typed, passwordBufferSize);
  GetPrivateProfileString(SaverTexts.systemSection, SaverTexts.keyPassword, "", stored,
                          passwordBufferSize, SaverTexts.profileFile);
  EncodePassword(typed);
  const bool matches = lstrcmpi(stored, typed) == 0;
  WipePassword(typed, passwordBufferSize);
  WipePassword(stored, passwordBufferSize);
  return matches;
}

void ShowWrongPasswordNotice(HWND dialog) {
  const HINSTANCE instance(GetWindowWord(dialog, GWW_HINSTANCE));
  noticeShown = 1;
  const DLGPROC notice = MakeProcInstance(DLGINVALIDPASSWORD, instance);
  // Without a procedure instance the notice cannot run; the prompt ends all the same.
  if (notice != nullptr) {
    DialogBox(instance, MAKEINTRESOURCE(idWrongPasswordNotice), dialog, notice);
    FreeProcInstance(notice);
  }
  noticeShown = 0;
}

BOOL RefuseSystemCommand(WPARAM command) {
  switch (command) {
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
      // While the notice is up, switching between the prompt and the notice is the
      // dialog manager's.
      return noticeShown == 0 ? TRUE : FALSE;
    case SC_CLOSE:
    case SC_TASKLIST:
    case SC_HOTKEY:
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
      // The prompt keeps the activation, except to its own notice.
      if (wParam == 0 && noticeShown == 0) return TRUE;
      return FALSE;

    case WM_INITDIALOG:
      InitialisePrompt(dialog);
      return TRUE;  // the focus goes to the first tab stop, the password field

    case WM_COMMAND:
      if (wParam == IDOK) {
        if (TypedPasswordMatches(dialog)) {
          EndDialog(dialog, 1);
          return 1;
        }
        ShowWrongPasswordNotice(dialog);
        EndPromptRefused(dialog);
        return FALSE;
      }
      if (wParam == IDCANCEL) {
        EndPromptRefused(dialog);
        return FALSE;
      }
      return FALSE;

    case WM_SYSCOMMAND:
      return RefuseSystemCommand(wParam);

    default:
      return FALSE;
  }
}
