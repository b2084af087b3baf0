#include "config/configure.h"

#include "shell/wake.h"

using namespace win;

std::int16_t PrepareConfigureDialog(HINSTANCE /*instance*/) { return 1; }

std::int16_t RunConfigureDialog(HINSTANCE instance, std::int16_t /*ownedByActive*/) {
  // FIXME: the configuration dialog (template 2003) is not built yet; the mode ends at
  // once with the exit code of a configuration run.
  if (PrepareConfigureDialog(instance) != 0) saverWindow = HWND();
  return 1;
}
