/*
 * Turns string resources and profile entries into the process-wide records that the rest of the
 * saver reads, and writes single numbers back. The order is fixed: moduleInstance and saverSection
 * must be set first, then LoadTexts supplies the file and key names, and only then can
 * LoadSettings or WriteProfileNumber address the profile.
 */
#include "program/settings/settings.h"

using namespace win;

SaverSettingsRecord SaverSettings;
SaverTextsRecord SaverTexts;
HINSTANCE moduleInstance;

const char SaverTitle[] = "ZEMLARO: SPIEGELFLUG";
const char textSettingsNotSaved[] = "Die Einstellungen konnten nicht gespeichert werden.";
const char textPasswordNotChanged[] =
    "Das Kennwort konnte nicht gespeichert werden; es bleibt unver\xE4ndert.";

const char keySpeed[] = "Speed";
const char keyXPosition[] = "xPosition";
const char keyYPosition[] = "yPosition";
const char keyXVelocity[] = "xVelocity";
const char keyYVelocity[] = "yVelocity";
const char keyUsedObjects[] = "usedObjects";
const char keyIntroType[] = "introType";
// String 1007 is this name followed by " Spiegelflug", so the shared section and the saver's own
// stay separate.
const char collectionSection[] = "Screen Saver.Zemlaro";

namespace {

// Large enough for any signed 16-bit number in decimal.
constexpr int numberTextCapacity = 40;

}  // namespace

void LoadTexts() {
  LoadString(moduleInstance, idsKeyPWProtected, SaverTexts.keyPWProtected,
             keyPWProtectedCapacity);
  // "control.ini" takes 12 of the 13 bytes; a longer name would be cut and lead to a different
  // file.
  LoadString(moduleInstance, idsProfileFile, SaverTexts.profileFile, profileFileCapacity);
  LoadString(moduleInstance, idsSystemSection, SaverTexts.systemSection,
             systemSectionCapacity);
  LoadString(moduleInstance, idsKeyPassword, SaverTexts.keyPassword, keyPasswordCapacity);
  LoadString(moduleInstance, idsTextPasswordsDiffer, SaverTexts.textPasswordsDiffer,
             textPasswordsDifferCapacity);
  LoadString(moduleInstance, idsCaptionChangePassword, SaverTexts.captionChangePassword,
             captionChangePasswordCapacity);
  LoadString(moduleInstance, idsTextOldPasswordWrong, SaverTexts.textOldPasswordWrong,
             textOldPasswordWrongCapacity);
}

void LoadSettings() {
  const LPCSTR section = SaverTexts.saverSection;
  const LPCSTR file = SaverTexts.profileFile;
  // Speed is unsigned: the profile service's signed 16 bits are taken as they are, so a
  // value written as its negative twin reads back as the same interval.
  SaverSettings.Speed = static_cast<WORD>(GetPrivateProfileInt(section, keySpeed, 100, file));
  SaverSettings.xPosition = GetPrivateProfileInt(section, keyXPosition, 0, file);
  SaverSettings.yPosition = GetPrivateProfileInt(section, keyYPosition, 0, file);
  SaverSettings.xVelocity = GetPrivateProfileInt(section, keyXVelocity, 2, file);
  SaverSettings.yVelocity = GetPrivateProfileInt(section, keyYVelocity, 3, file);
  // An entry of 40 stays 40 here; SeedAnimation lowers its own copy to 25.
  SaverSettings.usedObjects = GetPrivateProfileInt(section, keyUsedObjects, 5, file);
  SaverSettings.PWProtected =
      GetPrivateProfileInt(section, SaverTexts.keyPWProtected, 0, file);
}

// A Speed of 40000 arrives as -25536 and is written that way; the cast in LoadSettings makes it
// 40000 again.
BOOL WriteProfileNumber(LPCSTR section, LPCSTR key, std::int16_t value) {
  char text[numberTextCapacity];
  // wsprintf reads %d as a 16-bit argument, promoted to int on the way.
  wsprintf(text, "%d", static_cast<int>(value));
  return WritePrivateProfileString(section, key, text, SaverTexts.profileFile);
}
