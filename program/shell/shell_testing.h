// For tests only: the shell's process-wide state (the help key's hook, the wake-up's
// mouse start and flags, the saver window) back to its program-start values. The
// program itself never calls this.
#pragma once

#include "program/shell/help_key.h"
#include "program/shell/wake.h"

inline void ResetShellStateForTests() {
  HelpMessage = 0;
  helpHookInstance = nullptr;
  previousHook = nullptr;
  mouseStartKnown = 0;
  mouseStart = win::POINT{};
  wakeInProgress = 0;
  saverWindow = win::HWND();
}
