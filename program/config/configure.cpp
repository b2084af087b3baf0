#include "program/config/configure.h"

#include "program/config/configure_dialog.h"
#include "program/shell/wake.h"

using namespace win;

// Template of the configuration dialog.
constexpr WORD configureDialogTemplate = 2003;

std::int16_t PrepareConfigureDialog(HINSTANCE /*instance*/) { return 1; }

std::int16_t RunConfigureDialog(HINSTANCE instance, std::int16_t ownedByActive) {
  const DLGPROC procedure = MakeProcInstance(SCREENSAVERCONFIGUREDIALOG, instance);
  if (procedure == nullptr) return 0;

  const HWND owner = ownedByActive != 0 ? GetActiveWindow() : HWND();
  if (PrepareConfigureDialog(instance) != 0) {
    // There is no saver window in this mode; the wake-up handling must not find one.
    saverWindow = HWND();
    // 1 for OK, 0 for Cancel: either way the settings are already where they belong.
    DialogBox(instance, MAKEINTRESOURCE(configureDialogTemplate), owner, procedure);
  }
  FreeProcInstance(procedure);
  return 1;
}
