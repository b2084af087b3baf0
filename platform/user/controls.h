// The system's control classes and the dialog class: their window procedures and the
// few things the dialog manager asks of them.
//
// Contract: registered by User::install_system_classes (user/system_classes.cpp); the
// procedures are the classes' own and are called by the window manager like any
// window procedure. Each control keeps its state on its window record
// (control_state.h), made at WM_NCCREATE and dropped at WM_NCDESTROY.
#pragma once

#include "platform/win.h"

namespace win::user {

inline constexpr const char* dialog_class_name = "#32770";
inline constexpr const char* menu_class_name = "#32768";

class DialogManager;

// The classes' procedures, with the dialog manager of the User that runs them.
LRESULT static_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam);
LRESULT button_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam);
LRESULT edit_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                       LPARAM lParam);
// The dialog class's procedure is DefDlgProc.
LRESULT dialog_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam);
LRESULT menu_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                       LPARAM lParam);

// The same as window procedures, which the window manager calls with the handle alone;
// their bridge (win_dialog.cpp) finds the current platform's dialog manager.
struct SystemProcedures {
  WNDPROC static_control, button, edit, dialog, menu, help;
};
SystemProcedures system_procedures();

// Sends WM_COMMAND with `code` for `control` to its parent, as every control notifies.
void notify_parent(HWND control, WORD code);
// The control's low style nibble: its kind (SS_*, BS_*).
inline DWORD control_kind(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F; }

}  // namespace win::user
