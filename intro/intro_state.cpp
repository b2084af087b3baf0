/*
 * Defines the intro's shared state, whose initial kind makes the first IntroStep choose an effect.
 */
#include "intro/intro.h"

IntroStateRecord IntroState;
