// Who a window of this program is, told the way window managers and desktop tools read
// it: its title (WM_NAME, _NET_WM_NAME), its class (WM_CLASS "spiegelflug",
// "Spiegelflug"), its process (_NET_WM_PID) and the machine that process runs on
// (WM_CLIENT_MACHINE, without which _NET_WM_PID means nothing).
//
// Contract: for every top-level window the program makes on an X display, before it is
// mapped; the caller owns the connection. Windows of other programs are never named.
#pragma once

#include <X11/Xlib.h>

namespace host::x11 {

void name_window(Display* display, Window window, const char* title);

}  // namespace host::x11
