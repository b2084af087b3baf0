#include "host/x11/send_requests.h"

// Xlib's own interface for extension libraries: the output buffer and its sender.
#include <X11/Xlibint.h>

namespace host::x11 {

void send_requests(Display* display) {
  LockDisplay(display);
  if (display->bufptr != display->buffer) _XSend(display, nullptr, 0);
  UnlockDisplay(display);
}

}  // namespace host::x11
