// The end of a covering run whose X connection broke (the server went, or a client
// ended the saver's connection with XKillClient): Xlib calls its I/O error handler and
// then ends the process. This handler says so on stderr and ends the process with
// exit_display_lost (host/exit_status.h), instead of Xlib's status 1, so that a caller
// tells it from a wake-up; the other monitors' savers end with it (they watch their
// owner, host/monitors/saver_group.h).
//
// Contract: installed by the backends that cover the screen (the plain X11 full-screen
// window, the SDL window's guard), once their connections are open; it is process-wide
// and stays. Nothing else of the run can go on after it, so it ends the process at once.
#pragma once

namespace host::x11 {

void end_run_when_connection_lost();

}  // namespace host::x11
