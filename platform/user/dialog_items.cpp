// Access to a dialog's controls: GetDlgItem, GetDlgCtrlID, the text and number
// helpers, check boxes, SendDlgItemMessage.
#include <cstdio>
#include <string>

#include "platform/kernel/number_text.h"
#include "platform/user/current.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"

namespace win {

// The first child whose id matches wins, so when two controls share an id the later one can't be
// reached through the helpers below, which all find their control here.
HWND GetDlgItem(HWND dialog, std::int16_t id) {
  if (!IsWindow(dialog)) return nullptr;
  for (HWND child : user::current_user().child_windows(dialog))
    if (GetDlgCtrlID(child) == id) return child;
  return nullptr;
}

// The cast restores the sign: an id held as 65535 comes back as -1 and so matches a search for -1.
// A result of 0 can also mean a window that is gone or is no child.
std::int16_t GetDlgCtrlID(HWND control) {
  const user::Window* w = user::current_user().window(control);
  return w != nullptr && w->is_child() ? std::int16_t(w->id) : 0;
}

UINT GetDlgItemInt(HWND dialog, std::int16_t id, BOOL* translated, BOOL isSigned) {
  // Cleared first so that both early returns report failure; a result of 0 alone can't tell
  // failure from a field that holds 0.
  if (translated != nullptr) *translated = FALSE;
  const HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  char buffer[32] = {};
  GetWindowText(control, buffer, sizeof buffer);
  const std::optional<long> value = kernel::parse_dialog_int(buffer, isSigned != 0);
  if (!value) return 0;
  if (translated != nullptr) *translated = TRUE;
  // Keeps the low 16 bits, so a signed -5 is returned as 65531.
  return UINT(*value & 0xFFFF);
}

void SetDlgItemInt(HWND dialog, std::int16_t id, UINT value, BOOL isSigned) {
  char text[8];
  // Reads the low 16 bits as signed: 65535 is written as "-1". The longest result, "-32768", takes
  // 7 of the 8 bytes with its terminator.
  if (isSigned != 0) std::snprintf(text, sizeof text, "%d", int(std::int16_t(value)));
  else std::snprintf(text, sizeof text, "%u", unsigned(value));
  SetDlgItemText(dialog, id, text);
}

std::int16_t GetDlgItemText(HWND dialog, std::int16_t id, LPSTR buffer, std::int16_t size) {
  const HWND control = GetDlgItem(dialog, id);
  if (!control) {
    // Leaves an empty string instead of the caller's old contents when the control is missing.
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
  return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

LRESULT SendDlgItemMessage(HWND dialog, std::int16_t id, UINT message, WPARAM wParam,
                           LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  // A missing control answers 0, which IsDlgButtonChecked then reports just like an unchecked
  // button.
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

}  // namespace win
