#include "host/x11/connection_lost.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include "host/exit_status.h"

namespace host::x11 {

namespace {

int on_connection_lost(Display*) {
  // Only async-signal-safe calls: Xlib may call this from anywhere inside itself.
  constexpr char message[] = "spiegelflug: the connection to the X display broke; the saver ends\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
  ::_exit(exit_display_lost);
}

}  // namespace

void end_run_when_connection_lost() { XSetIOErrorHandler(on_connection_lost); }

}  // namespace host::x11
