#include "tests/saver/saver_state.h"

#include "intro/intro.h"
#include "saver/animation.h"
#include "saver/random.h"
#include "saver/saver_window.h"
#include "settings/settings.h"
#include "shell/help_key.h"
#include "shell/wake.h"

void ResetSaverStateForTests() {
  RectangleRing = RectangleRingState{};
  PenColour = PenColourState{};
  randomState = 1;
  firstEraseDone = 0;
  saverTimer = 0;
  mouseStartKnown = 0;
  mouseStart = win::POINT{};
  wakeInProgress = 0;
  saverWindow = win::HWND();
  HelpMessage = 0;
  helpHookInstance = nullptr;
  previousHook = nullptr;
  SaverSettings = SaverSettingsRecord{};
  SaverTexts = SaverTextsRecord{};
  moduleInstance = win::HINSTANCE();
  // The intro chooses once per run; a fresh run chooses again.
  IntroState = IntroStateRecord{};
}
