// The Info box (template 150): what the saver is and does, with one OK button.
//
// Contract: the configuration dialog calls ShowInfoBox from its Info button and when F1
// posts HelpMessage to it. The box runs modally, owned by `owner`, and changes nothing;
// when its procedure instance cannot be made it does not open and nothing is reported.
#pragma once

#include "platform/win.h"

void ShowInfoBox(win::HWND owner);

// Exported as ordinal 8. Ends the box with 1 on OK, Enter, Esc and Close; ignores
// HelpMessage, so F1 in the box does nothing.
win::BOOL ABOUTDLGPROC(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                       win::LPARAM lParam);
