/*
 * Defines the intro's shared progress record, starting unchosen so the first IntroStep chooses.
 */
#include "program/intro/intro.h"

IntroStateRecord IntroState;
