// For tests only: the intro's process-wide state is never reset in a run of the
// program, so a test that runs several intros in one process puts it back to its
// program-start values before each one. The program itself never calls this.
#pragma once

#include "program/intro/intro.h"

inline void ResetIntroStateForTests() { IntroState = IntroStateRecord{}; }
