// Text in Windows-1252: letter case, comparisons, lengths and copies.
#include <cstring>
#include <string>

#include "platform/kernel/ansi.h"
#include "tests/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

class TextTest : public KernelTest {};

TEST_F(TextTest, AnsiUpperAndLowerConvertInPlaceInTheWindowsCharacterSet) {
  const struct {
    const char* lower;
    const char* upper;
  } pairs[] = {
      {"abcxyz", "ABCXYZ"},
      {"\xE4\xF6\xFC", "\xC4\xD6\xDC"},  // German umlauts
      {"\xE0\xFE", "\xC0\xDE"},          // the ends of the accented range
      {"/s 09 []{}", "/S 09 []{}"},
  };
  for (const auto& p : pairs) {
    std::string text = p.lower;
    EXPECT_EQ(win::AnsiUpper(text.data()), text.data());
    EXPECT_EQ(text, p.upper);
    EXPECT_EQ(win::AnsiLower(text.data()), text.data());
    EXPECT_EQ(text, p.lower);
  }
  // Sharp s and y-diaeresis have no capital in this set; the two signs are no letters;
  // the pairs added to the set after Windows 3.1 are not folded.
  std::string unchanged = "\xDF\xFF\xF7\xD7\x8A\x9A\x8C\x9C\x9F";
  win::AnsiUpper(unchanged.data());
  EXPECT_EQ(unchanged, "\xDF\xFF\xF7\xD7\x8A\x9A\x8C\x9C\x9F");
  win::AnsiLower(unchanged.data());
  EXPECT_EQ(unchanged, "\xDF\xFF\xF7\xD7\x8A\x9A\x8C\x9C\x9F");
  // A pointer with a zero high word is one character, converted and handed back.
  EXPECT_EQ(win::AnsiUpper(reinterpret_cast<win::LPSTR>(std::uintptr_t{'q'})),
            reinterpret_cast<win::LPSTR>(std::uintptr_t{'Q'}));
  EXPECT_EQ(win::AnsiLower(reinterpret_cast<win::LPSTR>(std::uintptr_t{0xC9})),
            reinterpret_cast<win::LPSTR>(std::uintptr_t{0xE9}));
}

TEST_F(TextTest, CaseMappingIsAPairingOfLetters) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    if (win::ansi::is_lower(c)) {
      EXPECT_TRUE(win::ansi::is_upper(win::ansi::to_upper(c))) << b;
      EXPECT_EQ(win::ansi::to_lower(win::ansi::to_upper(c)), c) << b;
    } else if (win::ansi::is_upper(c)) {
      EXPECT_EQ(win::ansi::to_upper(win::ansi::to_lower(c)), c) << b;
    } else {
      EXPECT_EQ(win::ansi::to_upper(c), c) << b;
      EXPECT_EQ(win::ansi::to_lower(c), c) << b;
    }
  }
}

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

TEST_F(TextTest, ComparisonsOrderBytesUnsigned) {
  const struct {
    const char* a;
    const char* b;
    int ignoring_case;
    int exact;
  } cases[] = {
      {"/s", "/S", 0, 1},
      {"abc", "ABC", 0, 1},
      {"\xE4rger", "\xC4RGER", 0, 1},
      {"a", "b", -1, -1},
      {"b", "A", 1, 1},
      {"abc", "ab", 1, 1},
      {"", "", 0, 0},
      {"", "a", -1, -1},
      {"\xE9", "z", 1, 1},  // 0xE9 sorts after ASCII
      {"/s x", "/s", 1, 1},
      {"\xDF", "\xDF", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(win::lstrcmpi(c.a, c.b)), c.ignoring_case) << c.a << " / " << c.b;
    EXPECT_EQ(sign(win::lstrcmpi(c.b, c.a)), -c.ignoring_case) << c.a << " / " << c.b;
    EXPECT_EQ(sign(win::lstrcmp(c.a, c.b)), c.exact) << c.a << " / " << c.b;
  }
}

TEST_F(TextTest, LengthsAndCopies) {
  EXPECT_EQ(win::lstrlen("ZEMLARO: SPIEGELFLUG"), 20);
  EXPECT_EQ(win::lstrlen(""), 0);
  EXPECT_EQ(win::lstrlen(nullptr), 0);
  const std::string huge(70000, 'x');
  EXPECT_EQ(win::lstrlen(huge.c_str()), 32767);

  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(win::lstrcpy(buffer, "\xC4rger"), buffer);
  EXPECT_STREQ(buffer, "\xC4rger");
  EXPECT_EQ(buffer[6], 'x');
  EXPECT_EQ(win::lstrcpy(buffer, nullptr), nullptr);
  EXPECT_EQ(win::lstrcpy(nullptr, "a"), nullptr);
}

}  // namespace
}  // namespace kernel_test
