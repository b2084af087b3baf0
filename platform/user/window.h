// The records of the window manager: registered classes and live windows.
//
// Contract: plain data owned by user::User. Other files of user/ (and the dialog
// manager's files) read and change them through User::window()/User::window_class();
// a Window* is valid only until the next call that can run a window procedure, since a
// procedure may destroy any window: look the handle up again after sending a message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/region.h"
#include "platform/user/control_state.h"
#include "platform/win.h"

namespace win::user {

struct WindowClass {
  std::string name;  // as registered; looked up without case
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  std::int16_t class_extra_bytes = 0;
  std::int16_t window_extra_bytes = 0;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
};

struct Window {
  HWND handle;
  const WindowClass* window_class = nullptr;  // classes live as long as User
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  RECT rect;    // the whole window, screen pixels
  HWND parent;  // children only
  HWND owner;   // top-level windows only: the top-level window that owns this one
  WORD id = 0;  // children: the control id (the menu argument of CreateWindow)
  HINSTANCE instance;
  std::string text;          // kept by DefWindowProc (WM_SETTEXT, WM_NCCREATE)
  std::vector<BYTE> extra;   // the class's window extra bytes, zeroed at creation
  std::vector<HWND> children;  // z-order, topmost first

  // What still has to be painted, screen pixels (client and non-client area alike).
  gdi::Region update;
  bool erase_pending = false;     // the next BeginPaint sends WM_ERASEBKGND
  bool frame_pending = false;     // the next BeginPaint sends WM_NCPAINT

  bool destroying = false;  // DestroyWindow has begun; no second destruction

  // The dialog manager's state of this window, by what it is (control_state.h); null
  // for the others.
  std::unique_ptr<DialogData> dialog;
  std::unique_ptr<EditState> edit;
  std::unique_ptr<ButtonState> button;
  std::unique_ptr<StaticState> static_control;
  HMENU system_menu;  // the window's own copy of the system menu (GetSystemMenu), or null

  bool is_child() const { return (style & WS_CHILD) != 0; }
  bool visible_flag() const { return (style & WS_VISIBLE) != 0; }
  bool enabled_flag() const { return (style & WS_DISABLED) == 0; }
};

}  // namespace win::user
