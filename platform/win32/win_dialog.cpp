// Dialog boxes, their controls, the system menu, message boxes and help of the native
// build (WinHelp shows the module's own help file, help_window.h).
//
// Checklist: DialogBox and DialogBoxParam run the templates of the module's resources
// (generated from program/resources/) with one Win32 dialog procedure in front of the saver's;
// the numbers of a dialog's controls are taken back when it is destroyed. GetDlgItemInt
// and SetDlgItemInt are the platform's own (user/win_dialog_int.cpp). The number
// fields take three characters, as over our platform (number_fields.h). Does not offer modeless
// dialogs, DefDlgProc or IsDialogMessage.
#include <cstdio>
#include <cstdlib>

// number_fields.h names 16-bit styles that <windows.h> makes macros of: it comes first.
#include "platform/win32/number_fields.h"

#include "platform/win32/handles.h"
#include "platform/win32/help_window.h"
#include "platform/win32/messages.h"
#include "program/resources/dialogs.h"

namespace win32 {

namespace {

// What a running dialog's Win32 procedure needs; lives on DialogBoxParam's frame.
struct DialogCall {
  win::DLGPROC procedure;
  win::LPARAM init_param;
  const win::DialogResource* resource;  // null for a template of another module
};

const win::DialogResource* dialog_resource(LPCSTR templateName) {
  if (!IS_INTRESOURCE(templateName)) return nullptr;
  const auto id = static_cast<win::UINT>(reinterpret_cast<std::uintptr_t>(templateName));
  for (const win::DialogResource& dialog : spiegelflugDialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

void limit_number_fields(HWND dialog, const win::DialogResource& resource) {
  for (const win::DialogItemResource& item : resource.items) {
    if (!is_number_field(item)) continue;
    SendDlgItemMessageA(dialog, item.id, EM_LIMITTEXT, number_field_characters, 0);
  }
}

BOOL CALLBACK forget_child(HWND child, LPARAM) {
  windows().forget(child);
  return TRUE;
}

INT_PTR CALLBACK dialog_procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  const auto* call = reinterpret_cast<const DialogCall*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Messages before WM_INITDIALOG (WM_SETFONT) have no saver procedure yet.
  if (call == nullptr) return FALSE;
  if (message == WM_INITDIALOG && call->resource != nullptr) {
    limit_number_fields(dialog, *call->resource);
  }
  INT_PTR result = FALSE;
  {
    IncomingScope incoming(dialog, message, wParam, lParam, call->init_param);
    const SaverMessage& m = incoming.saver();
    result = call->procedure(wrap(dialog), m.message, m.wParam, m.lParam);
  }
  if (message == WM_DESTROY) EnumChildWindows(dialog, forget_child, 0);
  if (message == WM_NCDESTROY) windows().forget(dialog);
  return result;
}

}  // namespace

}  // namespace win32

namespace win {

using win32::native;
using win32::wrap;

std::int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner,
                            DLGPROC procedure, LPARAM initParam) {
  if (procedure == nullptr) return -1;
  const win32::DialogCall call{procedure, initParam, win32::dialog_resource(templateName)};
  return static_cast<std::int16_t>(
      DialogBoxParamA(native(instance), templateName, native(owner), win32::dialog_procedure,
                      reinterpret_cast<::LPARAM>(&call)));
}

std::int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner,
                       DLGPROC procedure) {
  return DialogBoxParam(instance, templateName, owner, procedure, 0);
}

void EndDialog(HWND dialog, std::int16_t result) { ::EndDialog(native(dialog), result); }

HWND GetDlgItem(HWND dialog, std::int16_t id) { return wrap(::GetDlgItem(native(dialog), id)); }

std::int16_t GetDlgItemText(HWND dialog, std::int16_t id, LPSTR buffer, std::int16_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return static_cast<std::int16_t>(GetDlgItemTextA(native(dialog), id, buffer, size));
}

void SetDlgItemText(HWND dialog, std::int16_t id, LPCSTR text) {
  SetDlgItemTextA(native(dialog), id, text);
}

void CheckDlgButton(HWND dialog, std::int16_t id, UINT check) {
  ::CheckDlgButton(native(dialog), id, check);
}

UINT IsDlgButtonChecked(HWND dialog, std::int16_t id) {
  return static_cast<UINT>(::IsDlgButtonChecked(native(dialog), id));
}

LRESULT SendDlgItemMessage(HWND dialog, std::int16_t id, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  return SendMessage(wrap(::GetDlgItem(native(dialog), id)), message, wParam, lParam);
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
  return wrap(::GetSystemMenu(native(window), revert));
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  return static_cast<BOOL>(::EnableMenuItem(native(menu), item, flags));
}

std::int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return static_cast<std::int16_t>(MessageBoxA(native(owner), text, caption, type));
}

BOOL WinHelp(HWND /*window*/, LPCSTR helpFile, UINT command, DWORD data) {
  switch (command) {
    case HELP_CONTEXT:
      return helpFile != nullptr && win32::show_help(helpFile, data) ? TRUE : FALSE;
    case HELP_QUIT:
      win32::close_help();
      return TRUE;
    default:
      std::fprintf(stderr,
                   "spiegelflug: WinHelp with a command other than HELP_CONTEXT or HELP_QUIT "
                   "is not supported\n");
      std::abort();
  }
}

}  // namespace win
