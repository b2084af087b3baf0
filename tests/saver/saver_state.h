// Test support: the saver's process-wide state back to its program-start values, so
// that in-process tests can run the program one after another. Each folder with
// process-wide state offers the reset of all of it (<folder>/<folder>_testing.h); this
// is the one that runs them all, which every fixture that runs the program uses.
#pragma once

void ResetSaverStateForTests();
