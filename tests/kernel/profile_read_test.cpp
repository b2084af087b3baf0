// Reading profile files: integers, strings, names, key lists, bad names, any bytes.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <random>

#include "tests/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

using namespace std::string_literals;
using win::GetPrivateProfileInt;
using win::GetPrivateProfileString;

// Checks what the profile functions return for odd, cut, repeated, unreadable and random file
// contents. Most tests write control.ini with a fixture helper, read it through the public calls
// and compare both the text and the count. Reads see a file that changed between calls, yet the
// store also keeps the last text it read well and falls back on it when the file can no longer be
// read. That kept text lasts as long as the platform, so tests that need a store without a past
// call make_platform first.
class ProfileReadTest : public KernelTest {};

TEST_F(ProfileReadTest, IntegersReadAsSigned16BitValues) {
  write_profile(
      "[Numbers]\r\n"
      "plain=123\r\nnegative=-45\r\nplus=+7\r\nwrap=40000\r\nmax=65535\r\nover=65536\r\n"
      "big=123456\r\nlowest=-32768\r\nbelow=-32769\r\nblanks=   12   \r\ntrailing=12abc\r\n"
      "letters=abc\r\nempty=\r\nsign=-\r\nquoted=\"5\"\r\ncomment = 17 ; seventeen\r\n"
      "MixedCase=9\r\n  padded key  =  4\r\n");
  // Values wrap modulo 65536 and are then taken as signed: 40000 - 65536 = -25536; 123456 - 65536
  // = 57920, which reads as -7616; -32769 + 65536 = 32767. Parsing stops at the first character
  // that is no digit, so "12abc" gives 12. A key that is there but has no leading number gives 0,
  // and only a missing key gives the default.
  const struct {
    const char* key;
    std::int16_t expected;
  } cases[] = {
      {"plain", 123},     {"negative", -45},   {"plus", 7},       {"wrap", -25536},
      {"max", -1},        {"over", 0},         {"big", -7616},    {"lowest", -32768},
      {"below", 32767},   {"blanks", 12},      {"trailing", 12},  {"letters", 0},
      {"empty", 0},       {"sign", 0},         {"quoted", 0},     {"comment", 17},
      {"MIXEDCASE", 9},   {"padded key", 4},   {" plain ", 123},  {"missing", -99},
  };
  // The default of -99 is not the value of any key in the file, so a result of -99 can only mean
  // "not found".
  for (const auto& c : cases) {
    EXPECT_EQ(GetPrivateProfileInt("Numbers", c.key, -99, "control.ini"), c.expected) << c.key;
  }
  EXPECT_EQ(GetPrivateProfileInt("NUMBERS", "plain", -99, "control.ini"), 123);
  EXPECT_EQ(GetPrivateProfileInt("Other", "plain", -99, "control.ini"), -99);
  EXPECT_EQ(GetPrivateProfileInt("Numbers", "plain", 42, "absent.ini"), 42);
}

TEST_F(ProfileReadTest, SpeedAbove32767RoundTripsThroughItsNegativeText) {
  // The settings write an unsigned 16-bit value as "%d" of its signed form.
  char text[40];
  // 50000 - 65536 = -15536 is the text that lands in the file; the cast back to unsigned below
  // adds the 65536 again.
  win::wsprintf(text, "%d", static_cast<std::int16_t>(static_cast<std::uint16_t>(50000)));
  ASSERT_TRUE(win::WritePrivateProfileString("S", "Speed", text, "control.ini"));
  EXPECT_STREQ(text, "-15536");
  EXPECT_EQ(static_cast<std::uint16_t>(GetPrivateProfileInt("S", "Speed", 100, "control.ini")),
            50000);
}

TEST_F(ProfileReadTest, StringsAreTrimmedAndCutAndKeepTheirQuotes) {
  // Quotes are part of a value: an encoded password may begin and end with one.
  write_profile(
      "[Text]\nplain=  hello world  \nquoted=\" padded \"\nsingle='x'\nmismatch=\"abc'\n"
      "lone=\"\nempty=\nlong=abcdefgh\nnul=ab\0cd\n[\xC4rger]\nKey=umlaut\n"s);
  // The zero byte in "nul" ends the value, so "cd" is lost. The section written with \xC4 is found
  // as \xE4 because names fold accented letters too, not just A to Z.
  const struct {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Text", "plain", "hello world"},  {"Text", "quoted", "\" padded \""},
      {"Text", "single", "'x'"},         {"Text", "mismatch", "\"abc'"},
      {"Text", "lone", "\""},            {"Text", "empty", ""},
      {"Text", "nul", "ab"},             {"\xE4rger", "KEY", "umlaut"},
      {"Text", "missing", "fallback"},   {"Missing", "plain", "fallback"},
  };
  for (const auto& c : cases) {
    // Starts with "junk" so that an empty result must really be written; a call that left the
    // buffer alone would fail the comparison.
    char buffer[64] = "junk";
    const std::int16_t count =
        GetPrivateProfileString(c.section, c.key, "fallback", buffer, sizeof buffer, "control.ini");
    EXPECT_STREQ(buffer, c.expected) << c.key;
    EXPECT_EQ(count, static_cast<std::int16_t>(std::strlen(c.expected))) << c.key;
  }

  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  // The size counts the closing zero, so 5 leaves room for 4 characters, and the count returned is
  // that of the characters copied, not the 8 of the full value.
  EXPECT_EQ(GetPrivateProfileString("Text", "long", "", buffer, 5, "control.ini"), 4);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(buffer[5], 'x');  // nothing written past the size
  // The default goes through the same cut as a value from the file.
  EXPECT_EQ(GetPrivateProfileString("Text", "missing", "defaultvalue", buffer, 5, "control.ini"),
            4);
  EXPECT_STREQ(buffer, "defa");
  EXPECT_EQ(GetPrivateProfileString("Text", "long", "", buffer, 1, "control.ini"), 0);
  EXPECT_STREQ(buffer, "");
  // A null default acts as an empty one.
  EXPECT_EQ(GetPrivateProfileString("Text", "missing", nullptr, buffer, 8, "control.ini"), 0);
  EXPECT_STREQ(buffer, "");
  // With size 0 there is no room even for the closing zero, and the count is 0.
  EXPECT_EQ(GetPrivateProfileString("Text", "long", "", buffer, 0, "control.ini"), 0);
}

TEST_F(ProfileReadTest, LoneCarriageReturnsEndLinesAndAByteOrderMarkIsNoName) {
  // A byte-order mark is dropped at the start of the file only. Further down its three bytes
  // belong to the key's name, so looking for "a" there finds nothing and gives the fallback.
  const struct {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"CR-only file", "[S]\rSpeed=20\rxPosition=5\r", "S", "xPosition", "5"},
      {"lone CR inside a line", "[S]\nSpeed=20\rxPosition=5\n", "S", "Speed", "20"},
      {"lone CR inside a line, the second part", "[S]\nSpeed=20\rxPosition=5\n", "S",
       "xPosition", "5"},
      {"byte-order mark", "\xEF\xBB\xBF[Screen Saver.Zemlaro]\r\nintroType=4\r\n",
       "Screen Saver.Zemlaro", "introType", "4"},
      {"byte-order mark before an entry", "\xEF\xBB\xBF" "a=1\n[S]\nb=2\n", "S", "b", "2"},
      {"mark-like bytes elsewhere are text", "[S]\n\xEF\xBB\xBF" "a=1\n", "S", "a", "fallback"},
  };
  for (const auto& c : cases) {
    // The same file is rewritten on the same platform in each round, so the reads must notice the
    // new text and not answer from the previous one.
    write_profile(c.text);
    char buffer[16];
    GetPrivateProfileString(c.section, c.key, "fallback", buffer, sizeof buffer, "control.ini");
    EXPECT_STREQ(buffer, c.expected) << c.what;
  }
}

TEST_F(ProfileReadTest, FirstSectionAndKeyWinAndKeysBeforeAnySectionBelongToNone) {
  // Section names match without case, so [A] and [a] are two parts of one section. The search goes
  // through the parts in file order, which makes "first" win over "second" and "third".
  write_profile(
      "orphan=1\n[A]\nk=first\nk=second\n[B]\nk=other\n[a]\nk=third\nonly=late\n"
      "[broken\nk=broken\n");
  char buffer[16];
  GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, "control.ini");
  EXPECT_STREQ(buffer, "first");
  GetPrivateProfileString("A", "only", "", buffer, sizeof buffer, "control.ini");
  EXPECT_STREQ(buffer, "late");  // a section that stands twice is searched in both parts
  EXPECT_EQ(GetPrivateProfileInt("", "orphan", -1, "control.ini"), -1);
  // "[broken" is no header: its lines stay in the section before it.
  GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, "control.ini");
  EXPECT_STREQ(buffer, "first");
}

TEST_F(ProfileReadTest, NullKeyListsTheSectionsKeys) {
  write_profile("[A]\nalpha=1\n; note\nbeta=2\nALPHA=3\ngamma=\n[B]\nx=1\n");
  char buffer[64];
  std::int16_t count =
      GetPrivateProfileString("a", nullptr, "", buffer, sizeof buffer, "control.ini");
  // The list leaves out the note and the repeated ALPHA but keeps gamma, whose value is empty. One
  // zero ends each name and one more ends the list; the count covers the former only: 6 + 5 + 6 =
  // 17.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(count) + 1), "alpha\0beta\0gamma\0\0"s);
  EXPECT_EQ(count, 17);
  // Cut: still two zeros at the end.
  count = GetPrivateProfileString("A", nullptr, "", buffer, 9, "control.ini");
  // Two of the 9 bytes are kept for the closing zeros, so 7 are left: "alpha", its zero and the
  // "b" of "beta".
  EXPECT_EQ(count, 7);
  EXPECT_EQ(std::string(buffer, 9), "alpha\0b\0\0"s);
  // A section that does not exist gives the default instead of an empty list.
  EXPECT_EQ(GetPrivateProfileString("C", nullptr, "none", buffer, sizeof buffer, "control.ini"), 4);
  EXPECT_STREQ(buffer, "none");
}

TEST_F(ProfileReadTest, OnlyBareFileNamesAreRead) {
  write_profile("[A]\nk=inside\n");
  write_bytes(temp_path() / "outside.ini", "[A]\nk=outside\n");
  std::filesystem::create_directories(windows_dir() / "sub");
  write_bytes(windows_dir() / "sub" / "nested.ini", "[A]\nk=nested\n");
  // Several of these names lead to files that exist and hold the key, so a name that slipped
  // through would show as "outside" or "nested" and not as the default. Both kinds of slash are
  // refused.
  for (const char* name : {"../outside.ini", "sub/nested.ini", "sub\\nested.ini", ".", "..", "",
                           "/etc/passwd"}) {
    char buffer[16];
    GetPrivateProfileString("A", "k", "default", buffer, sizeof buffer, name);
    EXPECT_STREQ(buffer, "default") << name;
    EXPECT_FALSE(win::WritePrivateProfileString("A", "k", "x", name)) << name;
  }
  EXPECT_EQ(read_bytes(temp_path() / "outside.ini"), "[A]\nk=outside\n");
  EXPECT_EQ(GetPrivateProfileInt("A", "k", 7, nullptr), 7);
}

TEST_F(ProfileReadTest, FileNamesMatchWithoutCase) {
  std::filesystem::create_directories(windows_dir());
  write_bytes(windows_dir() / "CONTROL.INI", "[A]\nk=upper\n");
  char buffer[16];
  GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, "control.ini");
  EXPECT_STREQ(buffer, "upper");
  // The write has to find the existing file whatever the case of the name. A second file beside it
  // would leave two candidates for the next read.
  ASSERT_TRUE(win::WritePrivateProfileString("A", "k", "changed", "Control.Ini"));
  EXPECT_EQ(read_bytes(windows_dir() / "CONTROL.INI"), "[A]\nk=changed\n");
  EXPECT_FALSE(std::filesystem::exists(windows_dir() / "Control.Ini"));
}

// An existing file that cannot be read must never read as the defaults: PWProtected=1
// would read 0 and switch the password off.
TEST_F(ProfileReadTest, AFileThatCannotBeReadIsNeverTakenForAMissingOne) {
  namespace fs = std::filesystem;
  using State = win::kernel::ProfileStore::FileState;
  const auto folder_in_place = [this] {
    fs::remove(profile_path());
    fs::create_directories(profile_path());
  };
  // Opening a FIFO for reading normally blocks until a writer appears, so this case also shows
  // that the store does not wait on one.
  const auto fifo_in_place = [this] {
    fs::remove(profile_path());
    ASSERT_EQ(::mkfifo(profile_path().c_str(), 0600), 0);
  };
  const struct {
    const char* what;
    std::function<void()> make_unreadable;
  } cases[] = {{"a folder", folder_in_place}, {"a FIFO", fifo_in_place}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(profile_path());
    // A new platform has no earlier text to fall back on, which is what the first half of the case
    // needs.
    make_platform(windows_dir());
    c.make_unreadable();
    std::string error;
    EXPECT_EQ(kernel().profiles().check("control.ini", error), State::unreadable);
    EXPECT_NE(error.find("control.ini cannot be read"), std::string::npos) << error;
    // With no good read before, the run cannot go on (and a FIFO does not hang it).
    EXPECT_THROW(GetPrivateProfileInt("Saver", "PWProtected", 0, "control.ini"),
                 win::RunInterrupted);
    // The write is refused as well: an edit starts from the present contents, and these are
    // unknown.
    EXPECT_FALSE(win::WritePrivateProfileString("Saver", "PWProtected", "1", "control.ini"));

    // After a good read, the text of that read holds.
    fs::remove_all(profile_path());
    make_platform(windows_dir());
    write_profile("[Saver]\nPWProtected=1\n");
    // This check is itself the good read: no value is fetched before the file is replaced, yet the
    // calls below still get 1.
    EXPECT_EQ(kernel().profiles().check("control.ini", error), State::found);
    c.make_unreadable();
    EXPECT_EQ(GetPrivateProfileInt("Saver", "PWProtected", 0, "control.ini"), 1);
    char value[8];
    GetPrivateProfileString("Saver", "PWProtected", "", value, sizeof value, "control.ini");
    EXPECT_STREQ(value, "1");
  }
  // A missing file is no fault: the defaults hold.
  fs::remove_all(profile_path());
  // The new platform drops the text kept from the last case, so that the 7 below is the default
  // for a missing file.
  make_platform(windows_dir());
  std::string error;
  EXPECT_EQ(kernel().profiles().check("control.ini", error), State::missing);
  EXPECT_EQ(GetPrivateProfileInt("Saver", "PWProtected", 7, "control.ini"), 7);
}

TEST_F(ProfileReadTest, OutOfFileDescriptorsAReadGivesTheLastGoodText) {
  write_profile("[Saver]\nPWProtected=1\n");
  // This read must come before the fork, as the child inherits the text that it leaves in the
  // store.
  EXPECT_EQ(GetPrivateProfileInt("Saver", "PWProtected", 0, "control.ini"), 1);
  // In a child, whose descriptor table can be filled without harm to the test.
  const int status = run_in_child([] {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 10;
    // dup returns the lowest free descriptor. With the limit set to that number, say 7, the
    // numbers 0 to 6 are taken and 7 is no longer allowed, so any further open fails.
    const int next = ::dup(0);
    if (next < 0) return 11;
    ::close(next);
    limit.rlim_cur = static_cast<rlim_t>(next);  // no descriptor left
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 12;
    // The default is 0, so a store that took the failed open for a missing file would give 0 here
    // and the child would return 13.
    return GetPrivateProfileInt("Saver", "PWProtected", 0, "control.ini") == 1 ? 0 : 13;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(ProfileReadTest, AnyBytesParseAndUntouchedBytesSurviveEdits) {
  // The fixed seed gives the same files on each run, so the round number in a failure message is
  // enough to find the input again.
  std::mt19937 random(20240601);
  // The s suffix keeps the zero byte in the middle; a plain C string would end there and lose the
  // last two characters.
  const std::string alphabet = "[]=; \t\r\nab\0\x80\xFF"s;
  for (int round = 0; round < 200; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 3000);
    for (int i = 0; i < length; ++i) {
      // Half structural characters, half any byte at all.
      bytes.push_back(random() % 2 ? alphabet[random() % alphabet.size()]
                                   : static_cast<char>(random() & 0xFF));
    }
    // Rounds 0, 20, 40 and so on add a key of 200000 bytes and a value of 100000, far more than a
    // 16-bit length can express.
    if (round % 20 == 0)
      bytes += "[a]\n" + std::string(200000, 'x') + "=" + std::string(100000, '\xE9');
    write_profile(bytes);
    char buffer[32];
    for (const char* section : {"a", "", " ", "b"}) {
      for (const char* key : {"a", "b", "x", "ab"}) {
        GetPrivateProfileInt(section, key, 0, "control.ini");
        const std::int16_t count =
            GetPrivateProfileString(section, key, "", buffer, sizeof buffer, "control.ini");
        // The count must stay within 0 to 31 for the 32-byte buffer, with the closing zero right
        // at that index, however long the value in the file is.
        ASSERT_GE(count, 0);
        ASSERT_LT(count, 32);
        ASSERT_EQ(buffer[count], '\0');
      }
      GetPrivateProfileString(section, nullptr, "", buffer, sizeof buffer, "control.ini");
    }
    // Deleting what is not there leaves the file alone; a new section only adds.
    ASSERT_TRUE(win::WritePrivateProfileString("Fuzz Section 7", "Key", nullptr, "control.ini"));
    ASSERT_EQ(profile(), bytes);
    ASSERT_TRUE(win::WritePrivateProfileString("Fuzz Section 7", "Key", "v", "control.ini"));
    const std::string after = profile();
    // The old bytes must be an exact prefix of the new file, so the edit may not tidy line ends,
    // zeros or broken headers.
    ASSERT_EQ(after.compare(0, bytes.size(), bytes), 0) << "round " << round;
    GetPrivateProfileString("Fuzz Section 7", "Key", "", buffer, sizeof buffer, "control.ini");
    // Random bytes may end in the middle of a line. Reading the value back shows that the added
    // header still began a line of its own.
    ASSERT_STREQ(buffer, "v") << "round " << round;
  }
}

}  // namespace
}  // namespace kernel_test
