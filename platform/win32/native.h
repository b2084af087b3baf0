// The native Windows build's view of both APIs: platform/win.h (the 16-bit face the
// saver's folders are written against) and the real <windows.h>, side by side.
//
// Contract: included by every implementation file of platform/win32 and by nothing
// else. platform/win.h comes first, so that its names are declared before the macros
// of <windows.h> exist; the macros that would rename the 16-bit functions defined here
// (LoadString becoming LoadStringA, ...) are undefined afterwards, so native calls are
// written with their A names. Inside these files `win::X` is the saver's type or
// function and `::X` the Win32 one.
#pragma once

#include "platform/win.h"

// The control messages of Windows 3.1, numbered from WM_USER per class. <windows.h>
// takes their names over as macros with Win32's numbers, so they are named here first.
namespace win32::sixteen {
inline constexpr win::UINT em_getsel = win::EM_GETSEL;
inline constexpr win::UINT em_setsel = win::EM_SETSEL;
inline constexpr win::UINT em_getmodify = win::EM_GETMODIFY;
inline constexpr win::UINT em_setmodify = win::EM_SETMODIFY;
inline constexpr win::UINT em_limittext = win::EM_LIMITTEXT;
inline constexpr win::UINT em_setpasswordchar = win::EM_SETPASSWORDCHAR;
inline constexpr win::UINT bm_getcheck = win::BM_GETCHECK;
inline constexpr win::UINT bm_setcheck = win::BM_SETCHECK;
inline constexpr win::UINT bm_getstate = win::BM_GETSTATE;
inline constexpr win::UINT bm_setstate = win::BM_SETSTATE;
inline constexpr win::UINT bm_setstyle = win::BM_SETSTYLE;
inline constexpr win::UINT stm_seticon = win::STM_SETICON;
inline constexpr win::UINT stm_geticon = win::STM_GETICON;
inline constexpr win::UINT last_control_message = win::WM_USER + 0x3F;
}  // namespace win32::sixteen

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef AnsiLower
#undef AnsiUpper
#undef CallWindowProc
#undef CreateWindow
#undef CreateWindowEx
#undef DefDlgProc
#undef DefHookProc
#undef DefWindowProc
#undef DialogBox
#undef DialogBoxParam
#undef DispatchMessage
#undef DrawText
#undef FreeProcInstance
#undef GetCurrentTime
#undef GetDlgItemText
#undef GetMessage
#undef GetModuleHandle
#undef GetPrivateProfileInt
#undef GetPrivateProfileString
#undef GetWindowLong
#undef GetWindowText
#undef GetWindowTextLength
#undef IsDialogMessage
#undef LoadCursor
#undef LoadIcon
#undef LoadString
#undef MakeProcInstance
#undef MessageBox
#undef PeekMessage
#undef PostMessage
#undef RegisterClass
#undef RegisterWindowMessage
#undef SendDlgItemMessage
#undef SendMessage
#undef SetDlgItemText
#undef SetWindowLong
#undef SetWindowText
#undef SetWindowsHook
#undef TextOut
#undef WinHelp
#undef WritePrivateProfileString
#undef lstrcmp
#undef lstrcmpi
#undef lstrcpy
#undef lstrlen
#undef wsprintf
