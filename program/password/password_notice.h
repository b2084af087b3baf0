// The wrong-password notice: dialog 2002 with its dialog procedure DLGINVALIDPASSWORD.
//
// Contract: run modally by the password prompt's OK handling, owned by the prompt, after
// a wrong password. Any command (OK, Enter, Escape, Close) ends it with 1, which its
// caller does not look at. Until then it keeps the activation and refuses window
// switching, the task list and hot keys; Close is left to the dialog manager.
#pragma once

#include <cstdint>

#include "platform/win.h"

inline constexpr win::UINT idWrongPasswordNotice = 2002;
inline constexpr std::int16_t idNoticeIcon = 108;

// 0 from the notice's initialisation until its first command, then 1.
extern std::int16_t noticeEnded;

// Exported as ordinal 6.
win::BOOL DLGINVALIDPASSWORD(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                             win::LPARAM lParam);
