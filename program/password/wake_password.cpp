#include "program/password/wake_password.h"

#include "program/password/password_prompt.h"
#include "program/settings/settings.h"

using namespace win;

bool CheckWakePassword(HWND window) {
  const HINSTANCE instance(GetWindowWord(window, GWW_HINSTANCE));
  // Read afresh, not from SaverSettings: the switch may have changed since the start.
  const std::int16_t isProtected = GetPrivateProfileInt(
      SaverTexts.saverSection, SaverTexts.keyPWProtected, 0, SaverTexts.profileFile);
  if (isProtected == 0) return true;

  const DLGPROC prompt = MakeProcInstance(DLGGETPASSWORD, instance);
  if (prompt == nullptr) return false;
  // Only 1 is an accepted password: 0 is a refusal, and -1 a prompt that could not be
  // created, which must not let anyone past either.
  const std::int16_t result =
      DialogBox(instance, MAKEINTRESOURCE(idPasswordPrompt), window, prompt);
  FreeProcInstance(prompt);
  return result == 1;
}
