// The dialog functions of win.h: dialogs and their items, DefDlgProc and the dialog
// keyboard, message boxes, icons, the system menu, and the window procedures of the
// system's control classes. Each finds the current platform's dialog manager and hands
// it to the work in the dialog-manager files (dialog.h, controls.h).
#include <string>

#include "platform/user/controls.h"
#include "platform/user/current.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/geometry.h"
#include "platform/user/help_window.h"

namespace win::user {

namespace {

// Looked up again on every call, so nothing here holds on to a platform's manager. User::dialogs
// dereferences a pointer that install_system_classes fills, so no function of this file that comes
// through here may run before that.
DialogManager& dialogs() { return current_user().dialogs(); }

// A class's procedure as a window procedure.
template <LRESULT (*procedure)(DialogManager&, HWND, UINT, WPARAM, LPARAM)>
LRESULT bridged(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A WNDPROC has no parameter for the manager, so the target is a template argument: each
  // instantiation is a plain function of the right signature that fetches the manager anew for
  // each message.
  return procedure(dialogs(), hwnd, message, wParam, lParam);
}

}  // namespace

SystemProcedures system_procedures() {
  // The values are matched to the fields by position, and all have the same signature, so swapping
  // two would still compile and give a window class the wrong procedure.
  return {bridged<static_procedure>, bridged<button_procedure>, bridged<edit_procedure>,
          bridged<dialog_procedure>, bridged<menu_procedure>, bridged<help_window_procedure>};
}

}  // namespace win::user

namespace win {

using user::dialogs;

// --- Dialogs (dialog.cpp)

std::int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner,
                       DLGPROC procedure) {
  return DialogBoxParam(instance, templateName, owner, procedure, 0);
}

std::int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner,
                            DLGPROC procedure, LPARAM initParam) {
  return user::dialog_box(dialogs(), instance, templateName, owner, procedure, initParam);
}

void EndDialog(HWND dialog, std::int16_t result) { user::end_dialog(dialogs(), dialog, result); }

// --- DefDlgProc and the dialog keyboard (defdlg.cpp)

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs the same function that bridged<dialog_procedure> supplies for the system's dialog class,
  // so both routes handle a message alike.
  return user::dialog_procedure(dialogs(), dialog, message, wParam, lParam);
}

BOOL IsDialogMessage(HWND dialog, MSG* message) {
  return user::is_dialog_message(dialogs(), dialog, message);
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  return user::next_tab_item(dialogs(), dialog, control, previous);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  return user::next_group_item(dialogs(), dialog, control, previous);
}

// --- A dialog's items

HWND GetDlgItem(HWND dialog, std::int16_t id) {
  if (!IsWindow(dialog)) return nullptr;
  // Looks at direct children only, topmost first. If two share an id, the upper one wins;
  // create_window adds new children at the bottom, so that is the one created first unless the
  // order has changed since.
  for (HWND child : user::current_user().child_windows(dialog))
    if (GetDlgCtrlID(child) == id) return child;
  return nullptr;
}

std::int16_t GetDlgCtrlID(HWND control) {
  const user::Window* w = user::current_user().window(control);
  // The id is read as signed, to compare with the signed argument of GetDlgItem: 0xFFFF comes back
  // as -1. A top-level window gives 0, as does a handle that is no window, so 0 alone does not
  // prove that a control has that id.
  return w != nullptr && w->is_child() ? std::int16_t(w->id) : 0;
}

std::int16_t GetDlgItemText(HWND dialog, std::int16_t id, LPSTR buffer, std::int16_t size) {
  const HWND control = GetDlgItem(dialog, id);
  if (!control) {
    // A missing item still leaves a terminated, empty text, so the caller does not read old buffer
    // contents; a size of 0 or less leaves no room even for the terminator.
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  return GetWindowText(control, buffer, size);
}

void SetDlgItemText(HWND dialog, std::int16_t id, LPCSTR text) {
  if (const HWND control = GetDlgItem(dialog, id)) SetWindowText(control, text);
}

void CheckDlgButton(HWND dialog, std::int16_t id, UINT check) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, std::int16_t id) {
  // A missing item also gives 0, the same answer as an unchecked button.
  return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

LRESULT SendDlgItemMessage(HWND dialog, std::int16_t id, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

// --- Dialog units

void MapDialogRect(HWND dialog, RECT* rect) {
  const user::DialogData* data = dialogs().dialog(dialog);
  // For a window without dialog data the rectangle stays as it was, and the caller is not told.
  if (data == nullptr || rect == nullptr) return;
  // The base units belong to this one dialog, so the same rectangle can map to different pixels in
  // another. All four edges are computed from the old values before the assignment changes any.
  const user::BaseUnits base{data->base_x, data->base_y};
  *rect = {user::clamp16(user::horizontal_pixels(rect->left, base)),
           user::clamp16(user::vertical_pixels(rect->top, base)),
           user::clamp16(user::horizontal_pixels(rect->right, base)),
           user::clamp16(user::vertical_pixels(rect->bottom, base))};
}

// --- Message boxes (messagebox.cpp)

std::int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return user::message_box(dialogs(), owner, text, caption, type);
}

// --- Icons (icons.cpp)

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  return user::load_icon(dialogs(), instance, name);
}

BOOL DrawIcon(HDC dc, std::int16_t x, std::int16_t y, HICON icon) {
  return user::draw_icon(dialogs(), dc, x, y, icon);
}

// --- The system menu (menu.cpp)

HMENU GetSystemMenu(HWND window, BOOL revert) {
  // destroy_tree calls this with TRUE after WM_NCDESTROY but before it erases the window, so a
  // revert must also work for a window that is being destroyed.
  return user::system_menu(dialogs(), window, revert);
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  return user::enable_menu_item(dialogs(), menu, item, flags);
}

}  // namespace win
