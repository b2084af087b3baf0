// Settings and texts: loading from control.ini and the string table, writing numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "program/settings/settings.h"
#include "tests/saver/saver_fixture.h"

namespace {

// Loads texts and settings without opening a window, so no timer, paint or wake-up handling takes
// part in these tests.
class SettingsTest : public SaverTest {
 protected:
  // The order matters: the string table belongs to the module, and the texts read from it hold the
  // names of the profile file, section and keys.
  void Load() {
    LoadModule();
    LoadTexts();
    LoadSettings();
  }
};

// Shared by the tests for a missing file and a missing section, which must end in the same values;
// a changed default has to be changed here too.
void ExpectDefaults() {
  EXPECT_EQ(SaverSettings.Speed, 100);
  EXPECT_EQ(SaverSettings.xPosition, 0);
  EXPECT_EQ(SaverSettings.yPosition, 0);
  EXPECT_EQ(SaverSettings.xVelocity, 2);
  EXPECT_EQ(SaverSettings.yVelocity, 3);
  EXPECT_EQ(SaverSettings.usedObjects, 5);
  EXPECT_EQ(SaverSettings.PWProtected, 0);
}

TEST_F(SettingsTest, TextsComeFromTheStringTableAndFitTheirBuffers) {
  Load();
  EXPECT_STREQ(SaverTexts.keyPWProtected, "PWProtected");
  EXPECT_STREQ(SaverTexts.profileFile, "control.ini");
  EXPECT_STREQ(SaverTexts.systemSection, "ScreenSaver");
  EXPECT_STREQ(SaverTexts.keyPassword, "Password");
  // The texts are single-byte Windows ANSI, where FC is a small u with umlaut. The literal is
  // split after the escape because a hex escape takes in every hex digit that follows, and the
  // next letters, b and e, are hex digits.
  EXPECT_STREQ(SaverTexts.textPasswordsDiffer,
               "Das neue Kennwort und die Kontrolleingabe stimmen nicht \xFC"
               "berein.\n\nVersuchen Sie es erneut.");
  EXPECT_STREQ(SaverTexts.captionChangePassword, "\xC4"
                                                 "ndere Kennwort...");
  EXPECT_STREQ(SaverTexts.textOldPasswordWrong,
               "Das alte Kennwort stimmt nicht.\n\nPr\xFC"
               "fen Sie die Eingabe und versuchen Sie es erneut.");
  EXPECT_STREQ(SaverTexts.saverSection, "Screen Saver.Zemlaro Spiegelflug");
  // 32 characters plus the terminating zero need a buffer of 33 bytes; a smaller one would cut the
  // section name and the lookups would miss.
  EXPECT_EQ(std::strlen(SaverTexts.saverSection), 32u);
  EXPECT_STREQ(SaverTitle, "ZEMLARO: SPIEGELFLUG");
}

TEST_F(SettingsTest, NoControlIniGivesTheDefaults) {
  // The fixture starts each test with a control.ini, so the file has to be removed to get the
  // missing-file case.
  std::filesystem::remove(ControlIni());
  Load();
  ExpectDefaults();
}

TEST_F(SettingsTest, ValuesAreTakenAsTheyStandWithoutLimits) {
  // The section name is in lower case here, unlike the loaded text, so this also checks that the
  // lookup ignores case.
  WriteControlIni(
      "[screen saver.zemlaro spiegelflug]\n"
      "Speed=250\nxPosition=-40\nyPosition=700\nxVelocity=0\nyVelocity=-9\n"
      "usedObjects=30\nPWProtected=2\n");
  Load();
  EXPECT_EQ(SaverSettings.Speed, 250);
  EXPECT_EQ(SaverSettings.xPosition, -40);
  EXPECT_EQ(SaverSettings.yPosition, 700);
  EXPECT_EQ(SaverSettings.xVelocity, 0);
  EXPECT_EQ(SaverSettings.yVelocity, -9);
  EXPECT_EQ(SaverSettings.usedObjects, 30);
  EXPECT_EQ(SaverSettings.PWProtected, 2);

  // A written 0 is a value and not a missing key, which would give the default of 5.
  WriteControlIni("[Screen Saver.Zemlaro Spiegelflug]\nusedObjects=0\n");
  LoadSettings();
  EXPECT_EQ(SaverSettings.usedObjects, 0);
}

TEST_F(SettingsTest, DamagedControlIniNeverCrashesTheLoader) {
  std::string veryLong = "[Screen Saver.Zemlaro Spiegelflug]\nSpeed=";
  // Both runs, 100000 and 70000 characters, are longer than 65535, so a length kept in 16 bits
  // would wrap.
  veryLong.append(100000, '9');
  veryLong += "\nxPosition=";
  veryLong.append(70000, 'x');
  veryLong += "\n";
  std::string binary;
  // 37 is odd, so any 256 consecutive steps give each byte value once; the 4096 bytes hold each
  // value 16 times, zeros, line ends and brackets included, and are the same in every run.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
  std::string binaryInSection = "[Screen Saver.Zemlaro Spiegelflug]\n" + binary;
  const std::string files[] = {
      "",
      "garbage without sections\n=\n[\n]\n[[[]]]\n",
      binary,
      binaryInSection,
      veryLong,
      std::string("[Screen Saver.Zemlaro Spiegelflug]\nSpeed=1\0" "2\nusedObjects=\0\n", 50),
      "[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=99999999999\r\nusedObjects=-99999\r\n"
      "xVelocity=+7\r\nyVelocity=12abc\r\nPWProtected=\r\n",
      "[Screen Saver.Zemlaro Spiegelflug\nSpeed=5\n",
  };
  LoadModule();
  LoadTexts();
  // No values are checked inside the loop; a file passes when the load returns.
  for (const std::string& file : files) {
    WriteControlIni(file);
    LoadSettings();
  }
  // A file without the section gives the defaults again.
  WriteControlIni("[Other]\nSpeed=5\n");
  // Speed=5 stands under another section and must not be picked up, nor may a value from the
  // damaged files survive this load.
  LoadSettings();
  ExpectDefaults();
}

TEST_F(SettingsTest, WriteProfileNumberWritesSignedDecimal) {
  Load();
  struct Case {
    std::int16_t value;
    const char* text;
  };
  // Covers both ends of the signed 16-bit range; -32768 is the case where negating the value to
  // print its digits would overflow.
  const Case cases[] = {{-1, "-1"}, {0, "0"}, {25, "25"}, {32767, "32767"}, {-32768, "-32768"}};
  for (const Case& c : cases) {
    WriteProfileNumber(SaverTexts.saverSection, "usedObjects", c.value);
    char text[40] = {};
    win::GetPrivateProfileString(SaverTexts.saverSection, "usedObjects", "", text,
                                 sizeof text, SaverTexts.profileFile);
    EXPECT_STREQ(text, c.text);
  }
  // Reads the file itself, which shows that the write reached the disk and that the last value is
  // there.
  EXPECT_NE(ReadControlIni().find("usedObjects=-32768"), std::string::npos);
  // The rest of the file is still there.
  EXPECT_NE(ReadControlIni().find("introType=-3"), std::string::npos);
}

TEST_F(SettingsTest, SpeedAbove32767IsWrittenAsItsSigned16BitsAndReadsBack) {
  Load();
  const win::WORD speed = 40000;
  // 40000 does not fit a signed 16-bit number, so it is written as 40000 - 65536 = -25536; stored
  // back into the unsigned Speed, the same bits are 40000 again.
  WriteProfileNumber(SaverTexts.saverSection, "Speed", static_cast<std::int16_t>(speed));
  EXPECT_NE(ReadControlIni().find("Speed=-25536"), std::string::npos);
  LoadSettings();
  EXPECT_EQ(SaverSettings.Speed, 40000);
}

TEST_F(SettingsTest, FailedWriteChangesNothingInMemory) {
  Load();
  platform().faults().fail_next(win::Service::ProfileWrite, 1);
  WriteProfileNumber(SaverTexts.saverSection, "Speed", 55);
  // The starting profile has no Speed key, so 100 is the loaded default, and finding no Speed in
  // the file below proves that nothing was written.
  EXPECT_EQ(SaverSettings.Speed, 100);
  EXPECT_EQ(ReadControlIni().find("Speed"), std::string::npos);
}

}  // namespace
