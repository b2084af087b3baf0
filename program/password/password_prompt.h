// The wake-up password prompt: dialog 2001 with its dialog procedure DLGGETPASSWORD.
//
// Contract: run modally by CheckWakePassword, owned by the saver window, through a
// procedure instance made just before and freed right after. It ends with 1 when the
// typed password matches the stored one (section "ScreenSaver", key "Password"), with 0
// on Cancel, Escape, or a wrong password after the wrong-password notice. While it is
// up it keeps the activation and refuses Close, window switching, the task list and hot
// keys. The typed text lives only in the handling of one OK press and is overwritten
// before that handling returns; nothing here writes the profile file.
#pragma once

#include <cstdint>

#include "platform/win.h"

// Template and control ids of the prompt.
inline constexpr win::UINT idPasswordPrompt = 2001;
inline constexpr std::int16_t idPromptIcon = 108;
inline constexpr std::int16_t idPromptPassword = 107;

// 1 exactly while the wrong-password notice runs inside the prompt's OK handling.
extern std::int16_t noticeShown;

// Exported as ordinal 5.
win::BOOL DLGGETPASSWORD(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                         win::LPARAM lParam);
