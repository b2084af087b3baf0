// The system's window classes: the controls, the dialog class, the menu popup and the
// help window.
#include "platform/gdi/font.h"
#include "platform/user/controls.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/help_window.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

// The window extra bytes that Windows gives every dialog (DLGWINDOWEXTRA), in which
// DWL_MSGRESULT lives.
constexpr std::int16_t dialog_window_extra = 30;

}  // namespace

void User::install_system_classes() {
  dialog_manager_ = std::make_unique<DialogManager>(*this);
  struct SystemClass {
    const char* name;
    WNDPROC procedure;
    LPCSTR cursor;
    std::int16_t window_extra;
  };
  const SystemProcedures procedures = system_procedures();
  const SystemClass classes[] = {
      {"static", procedures.static_control, IDC_ARROW, 0},
      {"button", procedures.button, IDC_ARROW, 0},
      {"edit", procedures.edit, IDC_IBEAM, 0},
      {dialog_class_name, procedures.dialog, IDC_ARROW, dialog_window_extra},
      {menu_class_name, procedures.menu, IDC_ARROW, 0},
      {help_window_class_name, procedures.help, IDC_ARROW, 0},
  };
  for (const SystemClass& entry : classes) {
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = entry.procedure;
    wc.cbWndExtra = entry.window_extra;
    wc.hCursor = LoadCursor(nullptr, entry.cursor);
    wc.lpszClassName = entry.name;
    if (RegisterClass(&wc) == 0) unsupported("a system window class cannot be registered");
  }
}

}  // namespace win::user
