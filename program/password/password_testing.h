// For tests only: the password folder's process-wide state (the change-password
// dialog's record and the result of its help request, the notice's flags) back to its
// program-start values. helpFileName and textNoHelp are configuration that the program
// only reads, so they keep their values. The program itself never calls this.
#pragma once

#include "program/password/change_password.h"
#include "program/password/password_notice.h"
#include "program/password/password_prompt.h"

inline void ResetPasswordStateForTests() {
  ChangePasswordState = ChangePasswordStateRecord{};
  helpShown = 0;
  noticeShown = 0;
  noticeEnded = 0;
}
