// Sending Xlib's buffered requests without reading the connection.
//
// Contract: for a caller that waits with poll() until the connection is readable and
// reads only then. XFlush also reads whatever the server has sent, a system call each
// time even when nothing came; this sends and reads nothing. Same thread rules as Xlib.
#pragma once

#include <X11/Xlib.h>

namespace host::x11 {

// Sends what Xlib holds for the server; nothing when it holds nothing.
void send_requests(Display* display);

}  // namespace host::x11
