// Test support: the saver's process-wide state back to its program-start values, so
// that in-process tests can run the program one after another.
#pragma once

void ResetSaverStateForTests();
