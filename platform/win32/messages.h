// Messages between Win32 and the saver's 16-bit procedures.
//
// Contract: the window, dialog and hook procedures of platform/win32 hand every Win32
// message to the saver's procedure in its Windows 3.1 form (to_saver), and every message
// the saver sends or posts goes out in its Win32 form (to_native). While a saver
// procedure runs, its message stays on record (IncomingScope), so that the default
// handling it asks for (DefWindowProc, DefHookProc) gets the Win32 original, whose
// pointers and handles a 16-bit word cannot carry.
#pragma once

#include "platform/win32/native.h"

namespace win32 {

struct SaverMessage {
  win::UINT message;
  win::WPARAM wParam;
  win::LPARAM lParam;
};

struct NativeMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The control messages of Windows 3.1 are numbered from WM_USER per class; Win32
// renumbered them, so they are translated by the class of the window they go to.
NativeMessage to_native(HWND target, win::UINT message, win::WPARAM wParam,
                        win::LPARAM lParam);

// A Win32 message on its way into a saver procedure, in both forms. WM_COMMAND and
// WM_ACTIVATE move the control or other window into lParam's low word; window and DC
// handles become 16-bit numbers (a WM_ERASEBKGND DC that had none gets one for the time
// of the call); WM_INITDIALOG carries `init_param`, what DialogBoxParam was given.
class IncomingScope {
 public:
  IncomingScope(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                win::LPARAM init_param = 0);
  ~IncomingScope();
  IncomingScope(const IncomingScope&) = delete;
  IncomingScope& operator=(const IncomingScope&) = delete;

  // The Win32 original of the message a saver procedure is handling, when (window,
  // message) is exactly what it was handed; null otherwise.
  static const NativeMessage* original(HWND window, const SaverMessage& message);

  const SaverMessage& saver() const { return saver_; }

 private:
  HWND window_;
  NativeMessage native_;
  SaverMessage saver_;
  IncomingScope* outer_;
  bool temporary_dc_;
};

}  // namespace win32
