#include "password/wake_password.h"

#include "settings/settings.h"

using namespace win;

namespace {

// The password prompt: dialog 2001 with DLGGETPASSWORD, run modally over the saver
// window; true only when it ends with 1 (password accepted).
// FIXME: the prompt is not built yet. Until it is, a protected saver refuses every
// wake-up: it keeps running rather than let anyone past an unchecked password.
bool PasswordPromptAccepts(HINSTANCE /*instance*/, HWND /*window*/) { return false; }

}  // namespace

bool CheckWakePassword(HWND window) {
  const HINSTANCE instance(GetWindowWord(window, GWW_HINSTANCE));
  // Read afresh, not from SaverSettings: the switch may have changed since the start.
  const std::int16_t isProtected = GetPrivateProfileInt(
      SaverTexts.saverSection, SaverTexts.keyPWProtected, 0, SaverTexts.profileFile);
  if (isProtected == 0) return true;
  return PasswordPromptAccepts(instance, window);
}
