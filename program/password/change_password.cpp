#include "program/password/change_password.h"

#include "program/settings/settings.h"
#include "program/shell/help_key.h"

using namespace win;

ChangePasswordStateRecord ChangePasswordState;
std::int16_t helpShown = 0;
char helpFileName[helpFileNameCapacity] = "ZEMLARO.HLP";
char textNoHelp[textNoHelpCapacity] =
    "Die Hilfe kann nicht angezeigt werden: Die Hilfedatei ZEMLARO.HLP fehlt oder "
    "enth\xE4lt kein Thema zu diesem Dialog.";

namespace {

// Overwrites a buffer that held a typed password or its encoding. The volatile writes
// keep the compiler from dropping the clearing of a buffer that is not read again.
void ClearPasswordBuffer(char* buffer) {
  volatile char* byte = buffer;
  for (int i = 0; i < passwordBufferSize; ++i) byte[i] = 0;
}

void EnableFields(BOOL enable, HWND edit1, HWND label1, HWND edit2, HWND label2) {
  EnableWindow(edit1, enable);
  EnableWindow(label1, enable);
  EnableWindow(edit2, enable);
  EnableWindow(label2, enable);
}

void InitialiseChangePassword(HWND dialog) {
  ChangePasswordStateRecord& s = ChangePasswordState;
  s.oldEdit = GetDlgItem(dialog, idOldEdit);
  s.newEdit = GetDlgItem(dialog, idNewEdit);
  s.confirmEdit = GetDlgItem(dialog, idConfirmEdit);
  s.changeOkButton = GetDlgItem(dialog, IDOK);
  s.oldLabel = GetDlgItem(dialog, idOldLabel);
  s.newLabel = GetDlgItem(dialog, idNewLabel);
  s.confirmLabel = GetDlgItem(dialog, idConfirmLabel);

  PostMessage(s.oldEdit, EM_LIMITTEXT, passwordMaximumLength, 0);
  PostMessage(s.newEdit, EM_LIMITTEXT, passwordMaximumLength, 0);
  PostMessage(s.confirmEdit, EM_LIMITTEXT, passwordMaximumLength, 0);

  GetPrivateProfileString(SaverTexts.systemSection, SaverTexts.keyPassword, "",
                          s.storedPassword, passwordBufferSize, SaverTexts.profileFile);
  if (s.storedPassword[0] != '\0') {
    // The old password comes first; the new one is offered once it is typed.
    EnableFields(FALSE, s.newEdit, s.newLabel, s.confirmEdit, s.confirmLabel);
    SetFocus(s.oldEdit);
  } else {
    // Nothing to prove. Until a new password is typed, Enter cancels.
    EnableWindow(s.oldEdit, FALSE);
    EnableWindow(s.oldLabel, FALSE);
    SendMessage(dialog, DM_SETDEFID, WPARAM(IDCANCEL), 0);
    EnableWindow(s.changeOkButton, FALSE);
    SetFocus(s.newEdit);
  }
}

void QuitHelp(HWND dialog) {
  if (helpShown != 0) WinHelp(dialog, helpFileName, HELP_QUIT, 0);
}

// Any notification of the old field: the new and confirmation fields are offered
// exactly while it holds text.
void OldFieldChanged(HWND dialog) {
  const ChangePasswordStateRecord& s = ChangePasswordState;
  char typed[passwordBufferSize] = {};
  GetDlgItemText(dialog, idOldEdit, typed, passwordBufferSize);
  const BOOL typedSomething = typed[0] != '\0' ? TRUE : FALSE;
  ClearPasswordBuffer(typed);
  EnableFields(typedSomething, s.newEdit, s.newLabel, s.confirmEdit, s.confirmLabel);
}

// Any notification of the new field. Without a stored password an empty new field
// leaves nothing to confirm: OK is off and Enter cancels.
void NewFieldChanged(HWND dialog) {
  const ChangePasswordStateRecord& s = ChangePasswordState;
  char typed[passwordBufferSize] = {};
  GetDlgItemText(dialog, idNewEdit, typed, passwordBufferSize);
  const BOOL typedSomething = typed[0] != '\0' ? TRUE : FALSE;
  ClearPasswordBuffer(typed);
  if (s.storedPassword[0] != '\0') {
    EnableWindow(s.changeOkButton, TRUE);
    return;
  }
  SendMessage(dialog, DM_SETDEFID, WPARAM(typedSomething ? IDOK : IDCANCEL), 0);
  EnableWindow(s.changeOkButton, typedSomething);
}

// The OK steps on the three typed texts: TRUE after the new password was written,
// FALSE while the dialog stays open.
BOOL CheckAndWritePassword(HWND dialog, char* oldText, char* newText, char* confirmText) {
  const ChangePasswordStateRecord& s = ChangePasswordState;
  GetDlgItemText(dialog, idOldEdit, oldText, passwordBufferSize);
  EncodePassword(oldText);
  GetDlgItemText(dialog, idNewEdit, newText, passwordBufferSize);
  GetDlgItemText(dialog, idConfirmEdit, confirmText, passwordBufferSize);

  if (s.storedPassword[0] != '\0' && lstrcmpi(oldText, s.storedPassword) != 0) {
    MessageBox(dialog, SaverTexts.textOldPasswordWrong, SaverTexts.captionChangePassword,
               MB_ICONHAND);
    // Emptying the old field last makes it notify, which takes the new and
    // confirmation fields away again.
    SetDlgItemText(dialog, idNewEdit, "");
    SetDlgItemText(dialog, idConfirmEdit, "");
    SetDlgItemText(dialog, idOldEdit, "");
    SetFocus(s.oldEdit);
    return FALSE;
  }
  // As typed: letter case does not count, as the encoding upper-cases anyway.
  if (lstrcmpi(newText, confirmText) != 0) {
    MessageBox(dialog, SaverTexts.textPasswordsDiffer, SaverTexts.captionChangePassword,
               MB_ICONHAND);
    SetDlgItemText(dialog, idNewEdit, "");
    SetDlgItemText(dialog, idConfirmEdit, "");
    SetFocus(s.newEdit);
    return FALSE;
  }

  // An empty new password writes an empty value, which removes the password.
  EncodePassword(newText);
  if (!WritePrivateProfileString(SaverTexts.systemSection, SaverTexts.keyPassword, newText,
                                 SaverTexts.profileFile)) {
    // The old password still holds; the dialog stays open for another OK or Cancel.
    MessageBox(dialog, textPasswordNotChanged, SaverTitle, MB_OK | MB_ICONHAND);
    return FALSE;
  }
  EndDialog(dialog, 1);
  QuitHelp(dialog);
  return TRUE;
}

BOOL AcceptPassword(HWND dialog) {
  char oldText[passwordBufferSize] = {};
  char newText[passwordBufferSize] = {};
  char confirmText[passwordBufferSize] = {};
  const BOOL written = CheckAndWritePassword(dialog, oldText, newText, confirmText);
  // Whatever the outcome, no typed password and no encoding of one stays behind.
  ClearPasswordBuffer(oldText);
  ClearPasswordBuffer(newText);
  ClearPasswordBuffer(confirmText);
  return written;
}

void RequestHelp(HWND dialog) {
  helpShown = WinHelp(dialog, helpFileName, HELP_CONTEXT, changePasswordHelpContext);
  if (helpShown == 0) MessageBox(dialog, textNoHelp, SaverTitle, MB_OK);
}

}  // namespace

BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      InitialiseChangePassword(dialog);
      // The focus is set already.
      return FALSE;
    case WM_COMMAND:
      // Only the control id counts: every notification of a field runs its rule.
      switch (std::int16_t(wParam)) {
        case IDOK:
          return AcceptPassword(dialog);
        case IDCANCEL:
          EndDialog(dialog, 0);
          QuitHelp(dialog);
          return FALSE;
        case idOldEdit:
          OldFieldChanged(dialog);
          return FALSE;
        case idNewEdit:
          NewFieldChanged(dialog);
          return FALSE;
        default:
          return FALSE;
      }
    default:
      // Without a registered help message HelpMessage is 0, the number of WM_NULL,
      // which must not ask for help.
      if (HelpMessage != 0 && message == HelpMessage) RequestHelp(dialog);
      return FALSE;
  }
}
