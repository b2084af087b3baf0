#include "program/shell/help_key.h"

#include "program/settings/settings.h"

using namespace win;

UINT HelpMessage = 0;
HOOKPROC helpHookInstance = nullptr;
HOOKPROC previousHook = nullptr;

void InstallHelpKey() {
  HelpMessage = RegisterWindowMessage(SaverTexts.saverSection);
  if (HelpMessage == 0) return;
  helpHookInstance = MakeProcInstance(HELPMESSAGEFILTERHOOKFUNCTION, moduleInstance);
  // Without a procedure instance there is nothing to install; F1 then does nothing more
  // than the dialogs' own handling of it.
  if (helpHookInstance == nullptr) return;
  previousHook = SetWindowsHook(WH_MSGFILTER, helpHookInstance);
}

void RemoveHelpKey() {
  if (HelpMessage == 0 || helpHookInstance == nullptr) return;
  UnhookWindowsHook(WH_MSGFILTER, helpHookInstance);
  FreeProcInstance(helpHookInstance);
  helpHookInstance = nullptr;
}

LRESULT HELPMESSAGEFILTERHOOKFUNCTION(std::int16_t code, WPARAM wParam, LPARAM lParam) {
  if (code < 0) return DefHookProc(code, wParam, lParam, &previousHook);
  // Message boxes, menus and other modal loops: not a dialog box, and not passed on.
  if (code > MSGF_DIALOGBOX) return 0;

  const MSG* message = FarPointerTo<const MSG>(lParam);
  // A key-down that names no window gives the walk below nowhere to start and no window
  // to post to: it is treated as any other message and passed on.
  if (message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_F1 &&
      message->hwnd) {
    // From the focused control up to the dialog's top-level window.
    HWND target = message->hwnd;
    while ((static_cast<DWORD>(GetWindowLong(target, GWL_STYLE)) & WS_CHILD) != 0) {
      const HWND parent(GetWindowWord(target, GWW_HWNDPARENT));
      if (!parent) break;
      target = parent;
    }
    PostMessage(target, HelpMessage, 0, 0);
    // The dialog box drops the key.
    return 1;
  }
  return DefHookProc(code, wParam, lParam, &previousHook);
}
