/*
 * Puts process-wide state back by calling six folder resets in turn; a folder that gains such
 * state needs its own reset called here too.
 */
#include "tests/saver/saver_state.h"

#include "program/config/config_testing.h"
#include "program/intro/intro_testing.h"
#include "program/password/password_testing.h"
#include "program/saver/saver_testing.h"
#include "program/settings/settings_testing.h"
#include "program/shell/shell_testing.h"

void ResetSaverStateForTests() {
  ResetSaverFolderStateForTests();
  ResetIntroStateForTests();
  ResetSettingsStateForTests();
  ResetShellStateForTests();
  ResetPasswordStateForTests();
  ResetConfigStateForTests();
}
