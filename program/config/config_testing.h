// For tests only: the configuration dialog's process-wide state (the buttons it takes
// at WM_INITDIALOG) back to its program-start values. The program itself never calls
// this.
#pragma once

#include "program/config/configure_dialog.h"

inline void ResetConfigStateForTests() {
  okButton = win::HWND();
  changePasswordButton = win::HWND();
}
