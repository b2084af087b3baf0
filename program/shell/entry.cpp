#include "program/shell/entry.h"

#include "program/config/configure.h"
#include "program/settings/settings.h"
#include "program/shell/create_saver_window.h"
#include "program/shell/help_key.h"

using namespace win;

namespace {

enum class Mode { saver, configureOwned, configureUnowned };

Mode ChooseMode(LPCSTR commandLine) {
  // Compared whole: "/s x" is not "/s".
  if (lstrcmpi(commandLine, "/s") == 0 || lstrcmpi(commandLine, "-s") == 0 ||
      lstrcmpi(commandLine, "s") == 0) {
    return Mode::saver;
  }
  if (lstrcmpi(commandLine, "/c") == 0 || lstrcmpi(commandLine, "-c") == 0 ||
      lstrcmpi(commandLine, "c") == 0) {
    return Mode::configureOwned;
  }
  return Mode::configureUnowned;
}

std::int16_t RunSaver(HINSTANCE instance, HINSTANCE previousInstance) {
  if (CreateSaverWindow(instance, previousInstance) == 0) return 0;
  MSG message;
  while (GetMessage(&message, HWND(), 0, 0)) {
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  // The WM_QUIT that the saver window posts when it is destroyed carries 0.
  return static_cast<std::int16_t>(message.wParam);
}

}  // namespace

std::int16_t WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                     std::int16_t /*showCommand*/) {
  moduleInstance = instance;

  // Pen Windows is optional and looked up at run time; without it there is no module
  // to look in and the program never registers.
  REGISTERPENAPPPROC registerPenApp = nullptr;
  const HINSTANCE penWindows(static_cast<WORD>(GetSystemMetrics(SM_PENWINDOWS)));
  if (penWindows) {
    registerPenApp =
        reinterpret_cast<REGISTERPENAPPPROC>(GetProcAddress(penWindows, "RegisterPenApp"));
  }
  if (registerPenApp != nullptr) registerPenApp(RPA_DEFAULT, TRUE);

  LoadString(instance, idsSaverSection, SaverTexts.saverSection, saverSectionCapacity);
  InstallHelpKey();

  std::int16_t exitCode = 0;
  switch (ChooseMode(commandLine)) {
    case Mode::saver:
      exitCode = RunSaver(instance, previousInstance);
      break;
    case Mode::configureOwned:
      exitCode = RunConfigureDialog(instance, 1);
      break;
    case Mode::configureUnowned:
      exitCode = RunConfigureDialog(instance, 0);
      break;
  }

  if (registerPenApp != nullptr) registerPenApp(RPA_DEFAULT, FALSE);
  RemoveHelpKey();
  return exitCode;
}
