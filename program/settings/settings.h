// The saver's settings and texts: the numbers of its profile section, the strings of its
// string table, the module instance, and the one routine that writes a number to the
// profile file.
//
// Contract: one process-wide instance of each record, filled at the start of either mode
// (saverSection by WinMain from string 1007, the other texts by LoadTexts, the numbers by
// LoadSettings) and only read afterwards, except that the configuration dialog
// overwrites SaverSettings before it writes them back. Values are kept as the profile
// file holds them; nothing here limits them. Texts are zero-terminated Windows-1252
// strings in buffers of fixed capacity (counting the zero); a longer string is cut.
#pragma once

#include <cstdint>

#include "platform/win.h"

// The seven configurable numbers, each named after its profile key.
struct SaverSettingsRecord {
  win::WORD Speed = 100;            // timer interval, milliseconds
  std::int16_t xPosition = 0;       // start x of both corners, pixels
  std::int16_t yPosition = 0;       // start y of both corners, pixels
  std::int16_t xVelocity = 2;       // CornerA's x velocity, pixels per step
  std::int16_t yVelocity = 3;       // CornerA's y velocity, pixels per step
  std::int16_t usedObjects = 5;     // rectangles that stay on screen
  std::int16_t PWProtected = 0;     // password protection: 0 off, nonzero on
};

// Capacities in bytes, the terminating zero included.
inline constexpr int keyPWProtectedCapacity = 22;
inline constexpr int profileFileCapacity = 13;
inline constexpr int systemSectionCapacity = 22;
inline constexpr int keyPasswordCapacity = 16;
inline constexpr int textPasswordsDifferCapacity = 255;
inline constexpr int captionChangePasswordCapacity = 30;
inline constexpr int textOldPasswordWrongCapacity = 255;
inline constexpr int saverSectionCapacity = 40;

// The strings of ids 1000 to 1007.
struct SaverTextsRecord {
  char keyPWProtected[keyPWProtectedCapacity];                  // 1000
  char profileFile[profileFileCapacity];                        // 1001
  char systemSection[systemSectionCapacity];                    // 1002
  char keyPassword[keyPasswordCapacity];                        // 1003
  char textPasswordsDiffer[textPasswordsDifferCapacity];        // 1004
  char captionChangePassword[captionChangePasswordCapacity];    // 1005
  char textOldPasswordWrong[textOldPasswordWrongCapacity];      // 1006
  char saverSection[saverSectionCapacity];                      // 1007, loaded by WinMain
};

// String ids of the string table.
inline constexpr win::UINT idsKeyPWProtected = 1000;
inline constexpr win::UINT idsProfileFile = 1001;
inline constexpr win::UINT idsSystemSection = 1002;
inline constexpr win::UINT idsKeyPassword = 1003;
inline constexpr win::UINT idsTextPasswordsDiffer = 1004;
inline constexpr win::UINT idsCaptionChangePassword = 1005;
inline constexpr win::UINT idsTextOldPasswordWrong = 1006;
inline constexpr win::UINT idsSaverSection = 1007;

extern SaverSettingsRecord SaverSettings;
extern SaverTextsRecord SaverTexts;
extern win::HINSTANCE moduleInstance;

// Caption of the password prompt, the wrong-password notice, the failed-help box and
// the boxes that say a write of the settings failed.
extern const char SaverTitle[];
// What the configuration and the change-password dialog say when control.ini could not
// be written (read-only, its folder locked by another program, the disk full).
extern const char textSettingsNotSaved[];
extern const char textPasswordNotChanged[];

// Fixed names of the profile file that are not in the string table.
extern const char keySpeed[];
extern const char keyXPosition[];
extern const char keyYPosition[];
extern const char keyXVelocity[];
extern const char keyYVelocity[];
extern const char keyUsedObjects[];
extern const char keyIntroType[];
extern const char collectionSection[];  // shared by the whole saver collection

// Loads strings 1000 to 1006 from moduleInstance, in ascending order of id.
void LoadTexts();
// Reads the seven keys of saverSection in profileFile, each with its default, unchecked.
// Needs saverSection and LoadTexts.
void LoadSettings();
// Writes value as signed decimal ("%d") under key in section of profileFile; the
// write's result (FALSE when it failed).
win::BOOL WriteProfileNumber(win::LPCSTR section, win::LPCSTR key, std::int16_t value);
