// The default dialog procedure and the dialog manager's keyboard: DefDlgProc, the
// dialog class, IsDialogMessage (Tab, arrows, Enter, Escape, mnemonics), WM_NEXTDLGCTL,
// DM_SETDEFID/DM_GETDEFID, GetNextDlgTabItem and GetNextDlgGroupItem.
#include <algorithm>

#include "platform/kernel/ansi.h"
#include "platform/user/control_paint.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

DWORD style_of(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)); }
bool reachable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }
UINT dialog_code(HWND hwnd) { return UINT(SendMessage(hwnd, WM_GETDLGCODE, 0, 0)); }
bool is_push_button(HWND hwnd) {
  return (dialog_code(hwnd) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The dialog's controls in template order, then any made later.
std::vector<HWND> controls_of(DialogManager& manager, HWND dialog) {
  std::vector<HWND> order;
  if (const DialogData* data = manager.dialog(dialog))
    for (HWND item : data->items)
      if (IsWindow(item) && GetParent(item) == dialog) order.push_back(item);
  for (HWND child : manager.user().child_windows(dialog))
    if (std::find(order.begin(), order.end(), child) == order.end()) order.push_back(child);
  return order;
}

// The direct child of `dialog` that holds `hwnd`, or null.
HWND child_holding(HWND dialog, HWND hwnd) {
  while (hwnd && GetParent(hwnd) != dialog) hwnd = GetParent(hwnd);
  return hwnd;
}

void press(HWND dialog, std::int16_t id) {
  const HWND control = GetDlgItem(dialog, id);
  if (control && !IsWindowEnabled(control)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, WPARAM(id), MAKELONG(control.value(), BN_CLICKED));
}

std::int16_t default_id(HWND dialog) {
  const DWORD answer = DWORD(SendMessage(dialog, DM_GETDEFID, 0, 0));
  return HIWORD(answer) == DC_HASDEFID ? std::int16_t(LOWORD(answer)) : IDOK;
}

// The control whose text marks `letter` with "&", searched after the focus and round.
HWND mnemonic_control(DialogManager& manager, HWND dialog, char letter) {
  const std::vector<HWND> order = controls_of(manager, dialog);
  if (order.empty()) return nullptr;
  const auto focus = std::find(order.begin(), order.end(), child_holding(dialog, GetFocus()));
  const std::size_t start = focus == order.end() ? 0 : std::size_t(focus - order.begin()) + 1;
  const char wanted = ansi::to_upper(letter);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const HWND control = order[(start + i) % order.size()];
    if (!reachable(control)) continue;
    if ((dialog_code(control) & (DLGC_STATIC | DLGC_BUTTON)) == 0) continue;
    const DWORD style = style_of(control);
    if ((dialog_code(control) & DLGC_STATIC) != 0 &&
        ((style & 0x0F) == SS_ICON || (style & SS_NOPREFIX) != 0) && (style & 0x0F) != BS_GROUPBOX)
      continue;
    const Window* w = manager.user().window(control);
    if (w != nullptr && ansi::to_upper(gdi::mnemonic_of(w->text)) == wanted) return control;
  }
  return nullptr;
}

// A label's mnemonic moves to the next control that takes the focus; a button's
// presses it, a check box's also gives it the focus.
bool take_mnemonic(DialogManager& manager, HWND dialog, char letter) {
  const HWND control = mnemonic_control(manager, dialog, letter);
  if (!control) return false;
  const UINT code = dialog_code(control);
  if ((code & DLGC_STATIC) != 0) {
    const std::vector<HWND> order = controls_of(manager, dialog);
    auto at = std::find(order.begin(), order.end(), control);
    for (++at; at != order.end(); ++at)
      if (reachable(*at) && (dialog_code(*at) & DLGC_STATIC) == 0) {
        focus_control(manager, dialog, *at);
        break;
      }
    return true;
  }
  if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
    press(dialog, std::int16_t(GetDlgCtrlID(control)));
    return true;
  }
  focus_control(manager, dialog, control);
  SendMessage(control, WM_KEYDOWN, VK_SPACE, 0);
  SendMessage(control, WM_KEYUP, VK_SPACE, 0);
  return true;
}

bool dialog_key(DialogManager& manager, HWND dialog, const MSG& message) {
  const UINT code = dialog_code(message.hwnd);
  if ((code & DLGC_WANTALLKEYS) != 0) return false;
  switch (message.wParam) {
    case VK_TAB: {
      if ((code & DLGC_WANTTAB) != 0) return false;
      const HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0);
      if (next) focus_control(manager, dialog, next);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if ((code & DLGC_WANTARROWS) != 0) return false;
      const bool previous = message.wParam == VK_LEFT || message.wParam == VK_UP;
      const HWND next = GetNextDlgGroupItem(dialog, GetFocus(), previous);
      if (next) focus_control(manager, dialog, next);
      return true;
    }
    case VK_RETURN: {
      // A focused push button is the one that Enter presses.
      const HWND focus = GetFocus();
      if (focus && (dialog_code(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0)
        press(dialog, std::int16_t(GetDlgCtrlID(focus)));
      else
        press(dialog, default_id(dialog));
      return true;
    }
    case VK_ESCAPE:
      // Ctrl+Esc is the system's task-list key, not the dialog's Cancel: it goes on to
      // DefWindowProc, which makes SC_TASKLIST of it.
      if (GetKeyState(VK_CONTROL) < 0) return false;
      press(dialog, IDCANCEL);
      return true;
    default:
      return false;
  }
}

void save_focus(DialogManager& manager, HWND dialog) {
  const HWND focus = GetFocus();
  DialogData* data = manager.dialog(dialog);
  if (data != nullptr && focus && child_holding(dialog, focus)) data->saved_focus = focus;
}

void restore_focus(DialogManager& manager, HWND dialog) {
  DialogData* data = manager.dialog(dialog);
  if (data == nullptr) return;
  HWND target = data->saved_focus;
  if (!IsWindow(target) || !reachable(target)) target = first_tab_stop(dialog);
  // As Windows' dialog manager does, an edit field that gets the focus back has its
  // whole text selected; this is also how the first field of a dialog that was hidden
  // while it initialised gets its selection.
  if (target) focus_control(manager, dialog, target);
}

LRESULT default_handling(DialogManager& manager, HWND dialog, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(dialog, &r);
      look::fill(manager.user().gdi(), HDC(wParam), r, look::window_face);
      return 1;
    }
    case WM_ACTIVATE:
      // Windows gives the focus back to the control that had it when the dialog lost
      // the activation.
      if (wParam != WA_INACTIVE) restore_focus(manager, dialog);
      else save_focus(manager, dialog);
      return 0;
    case WM_SETFOCUS:
      restore_focus(manager, dialog);
      return 0;
    case WM_CLOSE: {
      // Close in a dialog is Cancel, unless the Cancel button is disabled.
      const HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        SendMessage(dialog, WM_COMMAND, WPARAM(IDCANCEL), MAKELONG(cancel.value(), BN_CLICKED));
      return 0;
    }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        SendMessage(dialog, WM_CLOSE, 0, 0);
        return 0;
      }
      break;
    case DM_GETDEFID:
      if (const DialogData* data = manager.dialog(dialog); data && data->default_id != 0)
        return MAKELONG(data->default_id, DC_HASDEFID);
      return 0;
    case DM_SETDEFID:
      set_default_id(manager, dialog, wParam);
      return TRUE;
    case WM_NEXTDLGCTL: {
      const HWND target = lParam != 0 ? HWND(wParam)
                                      : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target) focus_control(manager, dialog, target);
      return 0;
    }
    case WM_NCDESTROY: {
      if (const DialogData* data = manager.dialog(dialog); data && data->font)
        DeleteObject(data->font);
      if (Window* w = manager.user().window(dialog)) w->dialog.reset();
      break;
    }
    default:
      break;
  }
  return DefWindowProc(dialog, message, wParam, lParam);
}

// The dialog manager's keys and mnemonics; everything else goes to its window.
void handle_dialog_message(DialogManager& manager, HWND dialog, MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
      if (dialog_key(manager, dialog, message)) return;
      break;
    case WM_CHAR:
      // A letter is a mnemonic where the focus does not take characters.
      if ((dialog_code(message.hwnd) & DLGC_WANTCHARS) == 0 && message.wParam > ' ' &&
          take_mnemonic(manager, dialog, char(message.wParam)))
        return;
      break;
    case WM_SYSCHAR:
      if (take_mnemonic(manager, dialog, char(message.wParam))) return;
      break;
    default:
      break;
  }
  TranslateMessage(&message);
  DispatchMessage(&message);
}

}  // namespace

HWND first_tab_stop(HWND dialog) { return GetNextDlgTabItem(dialog, nullptr, FALSE); }

void focus_control(DialogManager& manager, HWND dialog, HWND control) {
  if (!IsWindow(control)) return;
  SetFocus(control);
  if ((dialog_code(control) & DLGC_HASSETSEL) != 0)
    SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  save_focus(manager, dialog);
  show_default_border(manager, dialog);
}

void set_default_id(DialogManager& manager, HWND dialog, WORD id) {
  DialogData* data = manager.dialog(dialog);
  if (data == nullptr) return;
  data->default_id = id;
  show_default_border(manager, dialog);
}

void show_default_border(DialogManager& manager, HWND dialog) {
  const DialogData* data = manager.dialog(dialog);
  if (data == nullptr) return;
  // As in Windows 3.1, a push button that has the focus is the default push button;
  // with the focus anywhere else in the dialog, the dialog's default (DM_GETDEFID) is.
  // So the thick border is always on the button that Enter presses.
  const HWND focus = GetFocus();
  const HWND holder = focus ? child_holding(dialog, focus) : HWND();
  HWND chosen;
  if (holder && is_push_button(holder)) chosen = holder;
  else if (data->default_id != 0) chosen = GetDlgItem(dialog, std::int16_t(data->default_id));
  for (HWND control : controls_of(manager, dialog)) {
    if (!is_push_button(control)) continue;
    const bool is_default = (dialog_code(control) & DLGC_DEFPUSHBUTTON) != 0;
    if (is_default != (control == chosen))
      SendMessage(control, BM_SETSTYLE, WPARAM(control == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                  TRUE);
  }
}

}  // namespace win::user

namespace win {

LRESULT user::dialog_procedure(user::DialogManager& manager, HWND dialog, UINT message,
                               WPARAM wParam, LPARAM lParam) {
  user::DialogData* data = manager.dialog(dialog);
  if (data != nullptr && data->procedure != nullptr) {
    const DLGPROC procedure = data->procedure;
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    const BOOL handled = procedure(dialog, message, wParam, lParam);
    if (handled != 0) {
      // A procedure answers WM_INITDIALOG with its result; every other message it
      // handles answers with DWL_MSGRESULT, as Windows' dialog manager does.
      if (message == WM_INITDIALOG) return handled;
      return IsWindow(dialog) ? GetWindowLong(dialog, DWL_MSGRESULT) : 0;
    }
  }
  return user::default_handling(manager, dialog, message, wParam, lParam);
}

BOOL user::is_dialog_message(user::DialogManager& manager, HWND dialog, MSG* message) {
  if (message == nullptr || !IsWindow(dialog)) return FALSE;
  if (message->hwnd != dialog && !user::child_holding(dialog, message->hwnd)) return FALSE;
  const HWND focus_before = GetFocus();
  user::handle_dialog_message(manager, dialog, *message);
  // A click, or the dialog procedure, may have moved the focus to another control; the
  // default border follows it there as it follows Tab.
  const HWND focus = GetFocus();
  if (focus != focus_before && focus && IsWindow(dialog) && user::child_holding(dialog, focus))
    user::show_default_border(manager, dialog);
  return TRUE;
}

HWND user::next_tab_item(user::DialogManager& manager, HWND dialog, HWND control,
                         BOOL previous) {
  const std::vector<HWND> order = user::controls_of(manager, dialog);
  if (order.empty()) return nullptr;
  const auto at = std::find(order.begin(), order.end(), user::child_holding(dialog, control));
  const std::size_t n = order.size();
  std::size_t start = at == order.end() ? (previous ? 0 : n - 1) : std::size_t(at - order.begin());
  for (std::size_t step = 1; step <= n; ++step) {
    const std::size_t i = previous ? (start + n - step) % n : (start + step) % n;
    const HWND candidate = order[i];
    if ((user::style_of(candidate) & WS_TABSTOP) != 0 && user::reachable(candidate))
      return candidate;
  }
  return at == order.end() ? HWND() : *at;
}

HWND user::next_group_item(user::DialogManager& manager, HWND dialog, HWND control,
                           BOOL previous) {
  const std::vector<HWND> order = user::controls_of(manager, dialog);
  const auto at = std::find(order.begin(), order.end(), user::child_holding(dialog, control));
  if (at == order.end()) return nullptr;
  // The group runs from the control with WS_GROUP at or before this one to the next.
  std::size_t first = std::size_t(at - order.begin());
  while (first > 0 && (user::style_of(order[first]) & WS_GROUP) == 0) --first;
  std::size_t last = first + 1;
  while (last < order.size() && (user::style_of(order[last]) & WS_GROUP) == 0) ++last;
  const std::size_t n = last - first;
  const std::size_t here = std::size_t(at - order.begin()) - first;
  for (std::size_t step = 1; step <= n; ++step) {
    const std::size_t i = first + (previous ? (here + n - step) % n : (here + step) % n);
    if (user::reachable(order[i])) return order[i];
  }
  return *at;
}

}  // namespace win
