// The change-password dialog (template 2000): sets, changes and removes the password
// that all screen savers of the system share.
//
// Contract: the configuration dialog runs it modally from its button 109 through a
// procedure instance of DLGCHANGEPASSWORD, after LoadTexts has filled SaverTexts. It
// ends with 1 after it wrote a password (an empty one removes it) and with 0 on Cancel.
// Typed passwords are only ever held in buffers of the procedure's own frame, compared
// and stored in their encoded form, and every such buffer is cleared before the
// procedure returns. F1 asks the help engine for context 9000.
#pragma once

#include <cstdint>

#include "platform/win.h"
#include "program/password/encoding.h"

// Control ids of template 2000.
inline constexpr std::int16_t idOldLabel = 100;
inline constexpr std::int16_t idNewLabel = 101;
inline constexpr std::int16_t idConfirmLabel = 102;
inline constexpr std::int16_t idOldEdit = 104;
inline constexpr std::int16_t idNewEdit = 105;
inline constexpr std::int16_t idConfirmEdit = 106;

// The help topic of the dialog.
inline constexpr win::DWORD changePasswordHelpContext = 9000;

inline constexpr int helpFileNameCapacity = 14;
inline constexpr int textNoHelpCapacity = 256;

// Filled anew each time the dialog initialises.
struct ChangePasswordStateRecord {
  win::HWND oldEdit;         // edit 104, old password
  win::HWND newEdit;         // edit 105, new password
  win::HWND confirmEdit;     // edit 106, confirmation of the new password
  win::HWND changeOkButton;  // button 1
  win::HWND oldLabel;        // static 100
  win::HWND newLabel;        // static 101
  win::HWND confirmLabel;    // static 102
  // The encoded password as stored when the dialog initialised; empty: none is set.
  // Not read again while the dialog is open.
  char storedPassword[passwordBufferSize];
};

extern ChangePasswordStateRecord ChangePasswordState;
// The result of the latest help request; 0 at program start and never reset.
extern std::int16_t helpShown;
// The help file handed to WinHelp (the project ships it in program/resources/, with topic 9000),
// and the text shown when a help request fails. Both are configuration values.
extern char helpFileName[helpFileNameCapacity];
extern char textNoHelp[textNoHelpCapacity];

// Exported as ordinal 4.
win::BOOL DLGCHANGEPASSWORD(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                            win::LPARAM lParam);
