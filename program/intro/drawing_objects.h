// The three drawing objects of the intro effects, created anew on each call that uses
// them. The caller selects each one right after creating it and, to clean up, selects
// back what it replaced and then deletes it.
#pragma once

#include "platform/win.h"

win::HPEN CreateBlackPen();        // solid, width 1, black
win::HBRUSH CreateBlackBrush();    // solid black
win::HBRUSH CreateHollowBrush();   // BS_NULL: Rectangle draws the outline only
