/*
 * Returns the saver's globals to their starting values by calling each folder's own reset in turn;
 * it holds no state itself.
 */
#include "tests/saver/saver_state.h"

#include "config/config_testing.h"
#include "intro/intro_testing.h"
#include "password/password_testing.h"
#include "saver/saver_testing.h"
#include "settings/settings_testing.h"
#include "shell/shell_testing.h"

void ResetSaverStateForTests() {
  ResetSaverFolderStateForTests();
  ResetIntroStateForTests();
  ResetSettingsStateForTests();
  ResetShellStateForTests();
  ResetPasswordStateForTests();
  ResetConfigStateForTests();
}
