// The F1 help key: a message-filter hook that turns F1 in any of the program's dialog
// boxes into HelpMessage, posted to the dialog's top-level window.
//
// Contract: WinMain calls InstallHelpKey once, after saverSection is loaded and before
// the mode is chosen, and RemoveHelpKey once at its end, in both modes. The
// configuration dialog and the change-password dialog compare incoming message numbers
// with HelpMessage; every other window of the program ignores it. Without the hook the
// program works as before, only F1 loses its effect.
#pragma once

#include "platform/win.h"

// Registered under saverSection; 0 when registration failed. Posted with wParam 0 and
// lParam 0.
extern win::UINT HelpMessage;
extern win::HOOKPROC helpHookInstance;  // procedure instance of the hook function
extern win::HOOKPROC previousHook;      // what SetWindowsHook returned

void InstallHelpKey();
void RemoveHelpKey();

// Exported as ordinal 7; installed as a WH_MSGFILTER hook.
win::LRESULT HELPMESSAGEFILTERHOOKFUNCTION(std::int16_t code, win::WPARAM wParam,
                                           win::LPARAM lParam);
