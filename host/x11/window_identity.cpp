/*
 * Writes title and class unconditionally, then the machine's name, and the process id last, so
 * that an early return leaves no pid without a machine.
 */
#include "host/x11/window_identity.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace host::x11 {

void name_window(Display* display, Window window, const char* title) {
  XStoreName(display, window, title);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  // Format 8 counts bytes, without the terminating zero: "abc" sends 3.
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(title),
                  static_cast<int>(std::strlen(title)));
  XClassHint class_hint{const_cast<char*>("spiegelflug"), const_cast<char*>("Spiegelflug")};
  XSetClassHint(display, window, &class_hint);

  // gethostname never reaches the last, zeroed byte, which ends even a truncated name.
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) return;  // a pid without its machine misleads
  char* names[] = {host};
  XTextProperty machine{};
  if (XStringListToTextProperty(names, 1, &machine) == 0) return;
  XSetWMClientMachine(display, window, &machine);
  XFree(machine.value);
  // Xlib reads format 32 data as longs, even 64-bit ones; a narrower variable would be read past
  // its end.
  const long pid = static_cast<long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

}  // namespace host::x11
