// For tests only: the settings' process-wide state (the settings, the texts and the
// module instance) back to its program-start values. The program itself never calls
// this.
#pragma once

#include "program/settings/settings.h"

inline void ResetSettingsStateForTests() {
  SaverSettings = SaverSettingsRecord{};
  SaverTexts = SaverTextsRecord{};
  moduleInstance = win::HINSTANCE();
}
