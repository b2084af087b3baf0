// The password check on wake-up.
//
// Contract: called by the wake gate once per wake-up trigger, with the saver window.
// Reads the protection switch from the profile file afresh on every call. True means the
// saver may close. It never lets input through without the password when protection is
// on: anything that keeps the check from running answers false, and the saver stays.
#pragma once

#include "platform/win.h"

bool CheckWakePassword(win::HWND window);
