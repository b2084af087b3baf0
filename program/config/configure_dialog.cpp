#include "program/config/configure_dialog.h"

#include "program/config/info_box.h"
#include "program/password/change_password.h"
#include "program/settings/settings.h"
#include "program/shell/help_key.h"

using namespace win;

HWND okButton;
HWND changePasswordButton;

namespace {

// Template of the change-password dialog.
constexpr WORD changePasswordTemplate = 2000;

void FillFields(HWND dialog) {
  SetDlgItemInt(dialog, idSpeedField, SaverSettings.Speed, FALSE);
  SetDlgItemInt(dialog, idXPositionField, UINT(SaverSettings.xPosition), TRUE);
  SetDlgItemInt(dialog, idYPositionField, UINT(SaverSettings.yPosition), TRUE);
  SetDlgItemInt(dialog, idXVelocityField, UINT(SaverSettings.xVelocity), TRUE);
  SetDlgItemInt(dialog, idYVelocityField, UINT(SaverSettings.yVelocity), TRUE);
  SetDlgItemInt(dialog, idUsedObjectsField, UINT(SaverSettings.usedObjects), TRUE);
}

// A field that holds no number reads as 0; the limits below then apply to it.
std::int16_t ReadSignedField(HWND dialog, std::int16_t id) {
  return std::int16_t(GetDlgItemInt(dialog, id, nullptr, TRUE));
}

void ReadFields(HWND dialog) {
  SaverSettings.Speed = GetDlgItemInt(dialog, idSpeedField, nullptr, FALSE);
  SaverSettings.xPosition = ReadSignedField(dialog, idXPositionField);
  SaverSettings.yPosition = ReadSignedField(dialog, idYPositionField);
  SaverSettings.xVelocity = ReadSignedField(dialog, idXVelocityField);
  SaverSettings.yVelocity = ReadSignedField(dialog, idYVelocityField);
  SaverSettings.usedObjects = ReadSignedField(dialog, idUsedObjectsField);
}

// A velocity of 0 would freeze the rectangles, and the ring holds at most 25 of them.
// Speed and the start position are taken as typed.
void LimitSettings() {
  if (SaverSettings.xVelocity < settingMinimum) SaverSettings.xVelocity = settingMinimum;
  if (SaverSettings.yVelocity < settingMinimum) SaverSettings.yVelocity = settingMinimum;
  if (SaverSettings.xVelocity > settingMaximum) SaverSettings.xVelocity = settingMaximum;
  if (SaverSettings.yVelocity > settingMaximum) SaverSettings.yVelocity = settingMaximum;
  if (SaverSettings.usedObjects > settingMaximum) SaverSettings.usedObjects = settingMaximum;
  if (SaverSettings.usedObjects < settingMinimum) SaverSettings.usedObjects = settingMinimum;
}

// Every key on every OK, changed or not. FALSE at the first write that fails: the ones
// after it would fail the same way, each after its own wait for the lock.
BOOL WriteSettings() {
  const LPCSTR section = SaverTexts.saverSection;
  return WriteProfileNumber(section, keySpeed, std::int16_t(SaverSettings.Speed)) &&
         WriteProfileNumber(section, keyXPosition, SaverSettings.xPosition) &&
         WriteProfileNumber(section, keyYPosition, SaverSettings.yPosition) &&
         WriteProfileNumber(section, keyXVelocity, SaverSettings.xVelocity) &&
         WriteProfileNumber(section, keyYVelocity, SaverSettings.yVelocity) &&
         WriteProfileNumber(section, keyUsedObjects, SaverSettings.usedObjects) &&
         WriteProfileNumber(section, SaverTexts.keyPWProtected, SaverSettings.PWProtected);
}

void InitialiseConfigureDialog(HWND dialog) {
  LoadTexts();
  LoadSettings();
  FillFields(dialog);
  // A hand-edited value other than 0 and 1 (2, -1, ...) means protection on: it counts
  // as 1 from here, so that one click on the box clears it and OK writes 0.
  if (SaverSettings.PWProtected != 0) SaverSettings.PWProtected = 1;
  SendDlgItemMessage(dialog, idProtectionBox, BM_SETCHECK, WPARAM(SaverSettings.PWProtected),
                     0);
  changePasswordButton = GetDlgItem(dialog, idChangePasswordButton);
  EnableWindow(changePasswordButton, SaverSettings.PWProtected);
  okButton = GetDlgItem(dialog, IDOK);
}

void AcceptSettings(HWND dialog) {
  ReadFields(dialog);
  LimitSettings();
  SaverSettings.PWProtected = std::int16_t(IsDlgButtonChecked(dialog, idProtectionBox));
  if (!WriteSettings()) {
    // The user must not believe protection is on when it is not: the dialog says so and
    // stays open, for another OK or Cancel.
    MessageBox(dialog, textSettingsNotSaved, SaverTitle, MB_OK | MB_ICONHAND);
    return;
  }
  EndDialog(dialog, 1);
}

// The automatic check box has already changed its mark; the flip keeps PWProtected, the
// mark and button 109 in step.
void ToggleProtection(HWND dialog) {
  SaverSettings.PWProtected = std::int16_t(SaverSettings.PWProtected ^ 1);
  CheckDlgButton(dialog, idProtectionBox, UINT(SaverSettings.PWProtected));
  EnableWindow(changePasswordButton, SaverSettings.PWProtected);
}

void ChangePassword(HWND dialog) {
  const DLGPROC procedure = MakeProcInstance(DLGCHANGEPASSWORD, moduleInstance);
  if (procedure == nullptr) return;
  DialogBox(moduleInstance, MAKEINTRESOURCE(changePasswordTemplate), dialog, procedure);
  FreeProcInstance(procedure);
  // The button that opened the dialog may be disabled by now; OK is where the user
  // goes next. lParam 1: wParam is a control's handle.
  SendMessage(dialog, WM_NEXTDLGCTL, WPARAM(okButton), 1);
}

}  // namespace

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  switch (message) {
    case WM_INITDIALOG:
      InitialiseConfigureDialog(dialog);
      // The dialog manager puts the focus on the first tab stop, field 101.
      return TRUE;
    case WM_COMMAND:
      // Only the control id counts; the notification code is never looked at.
      switch (std::int16_t(wParam)) {
        case IDOK:
          AcceptSettings(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        case idProtectionBox:
          ToggleProtection(dialog);
          return FALSE;
        case idChangePasswordButton:
          ChangePassword(dialog);
          return FALSE;
        case idInfoButton:
          ShowInfoBox(dialog);
          return FALSE;
        default:
          return FALSE;
      }
    default:
      // Without a registered help message HelpMessage is 0, the number of WM_NULL,
      // which must not open the Info box.
      if (HelpMessage != 0 && message == HelpMessage) ShowInfoBox(dialog);
      return FALSE;
  }
}
