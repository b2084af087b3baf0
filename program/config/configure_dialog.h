// The configuration dialog (template 2003): the saver's numbers, the protection switch,
// and the doors to the change-password dialog and the Info box.
//
// Contract: RunConfigureDialog runs it modally through a procedure instance of
// SCREENSAVERCONFIGUREDIALOG. It loads SaverTexts and SaverSettings when it
// initialises; OK reads, limits and writes all seven settings to the saver's section
// of the profile file and ends with 1; Cancel ends with 0 and writes nothing. While it
// is open SaverSettings.PWProtected follows the check box.
#pragma once

#include <cstdint>

#include "platform/win.h"

// Control ids of template 2003.
inline constexpr std::int16_t idSpeedField = 101;
inline constexpr std::int16_t idXPositionField = 102;
inline constexpr std::int16_t idYPositionField = 103;
inline constexpr std::int16_t idXVelocityField = 104;
inline constexpr std::int16_t idYVelocityField = 105;
inline constexpr std::int16_t idUsedObjectsField = 112;
inline constexpr std::int16_t idProtectionBox = 108;
inline constexpr std::int16_t idChangePasswordButton = 109;
inline constexpr std::int16_t idInfoButton = 111;

// The limits that OK applies to both velocities and to usedObjects.
inline constexpr std::int16_t settingMinimum = 1;
inline constexpr std::int16_t settingMaximum = 25;

extern win::HWND okButton;              // button 1, taken at WM_INITDIALOG
extern win::HWND changePasswordButton;  // button 109, taken at WM_INITDIALOG

// Exported as ordinal 2.
win::BOOL SCREENSAVERCONFIGUREDIALOG(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                     win::LPARAM lParam);
