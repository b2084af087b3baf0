// wsprintf: 16-bit integers unless 'l', flags, width, precision, the 1024-byte limit.
#include <climits>
#include <string>

#include "tests/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

class WsprintfTest : public KernelTest {};

// Each row passes one int through one format. Without 'l' the low 16 bits count: 40000 - 65536
// gives -25536, and 0x12345 keeps 0x2345, which is 9029. Precision sets the digits before width
// pads, so %6.3d turns -7 into "-007" and then adds two blanks.
TEST_F(WsprintfTest, IntegerConversions) {
  const struct {
    const char* format;
    int argument;
    const char* expected;
  } cases[] = {
      {"%d", -1, "-1"},          {"%d", 40000, "-25536"},  // 16 bits without 'l'
      {"%d", 65535, "-1"},       {"%d", -32768, "-32768"},   {"%i", 32767, "32767"},
      {"%u", -1, "65535"},       {"%u", 0x12345, "9029"},    {"%x", 0xABCD, "abcd"},
      {"%X", 0x1ABCD, "ABCD"},   {"%5d", 42, "   42"},       {"%-5d|", 42, "42   |"},
      {"%05d", -42, "-0042"},    {"%-05d|", 7, "7    |"},    {"%.3d", 7, "007"},
      {"%6.3d", -7, "  -007"},   {"%2d", 12345, "12345"},    {"%c", 'A' | 0x100, "A"},
      {"%3c|", '\xE4', "  \xE4|"}, {"100%%", 0, "100%"},     {"[%d]", 0, "[0]"},
  };
  for (const auto& c : cases) {
    char buffer[64];
    const std::int16_t count = win::wsprintf(buffer, c.format, c.argument);
    EXPECT_STREQ(buffer, c.expected) << c.format;
    // The returned count leaves out the terminating zero, as strlen does.
    EXPECT_EQ(count, static_cast<std::int16_t>(std::strlen(c.expected))) << c.format;
  }
}

TEST_F(WsprintfTest, LongIntegersStringsAndMixtures) {
  char buffer[64];
  win::wsprintf(buffer, "%ld", static_cast<win::LONG>(INT32_MIN));
  EXPECT_STREQ(buffer, "-2147483648");
  win::wsprintf(buffer, "%lu", static_cast<win::DWORD>(0xFFFFFFFF));
  EXPECT_STREQ(buffer, "4294967295");
  win::wsprintf(buffer, "%lx %08lX", static_cast<win::LONG>(0x12345678),
                static_cast<win::DWORD>(0xBEEF));
  EXPECT_STREQ(buffer, "12345678 0000BEEF");
  // Precision 2 cuts "abc" to "ab"; width 5 pads on the left, or on the right with the minus flag.
  win::wsprintf(buffer, "%s|%.2s|%5s|%-5s|", "abc", "abc", "ab", "ab");
  EXPECT_STREQ(buffer, "abc|ab|   ab|ab   |");
  win::wsprintf(buffer, "%s", static_cast<const char*>(nullptr));
  EXPECT_STREQ(buffer, "(null)");
  win::wsprintf(buffer, "x=%d y=%s z=%c", 3, "ok", '!');
  EXPECT_STREQ(buffer, "x=3 y=ok z=!");
  EXPECT_EQ(win::wsprintf(buffer, "%d", static_cast<std::int16_t>(-1)),
            2);  // WriteProfileNumber's -1
  EXPECT_STREQ(buffer, "-1");
}

TEST_F(WsprintfTest, WritesAtMost1024BytesWithTheZero) {
  // The buffer is longer than the limit and filled with 'x', so a write past byte 1023 would show
  // at index 1024.
  std::string buffer(1100, 'x');
  const std::string long_text(2000, 'a');
  // The string alone uses up the 1023 characters, so the 5 after it is dropped and the zero lands
  // at index 1023.
  EXPECT_EQ(win::wsprintf(buffer.data(), "%s%d", long_text.c_str(), 5), 1023);
  EXPECT_EQ(buffer[1022], 'a');
  EXPECT_EQ(buffer[1023], '\0');
  EXPECT_EQ(buffer[1024], 'x');
  // A field wider than the output fills it with blanks and nothing else.
  EXPECT_EQ(win::wsprintf(buffer.data(), "%99999d", 1), 1023);
  // The first character that is no blank is the zero at index 1023, so the digit 1 was cut off.
  EXPECT_EQ(buffer.find_first_not_of(' '), 1023u);
}

TEST_F(WsprintfTest, AnUnsupportedConversionAborts) {
  char buffer[64];
  // A death test runs the call in a child process, so the abort doesn't end the test program, and
  // matches the text against its error output.
  EXPECT_DEATH(win::wsprintf(buffer, "%f", 1.0), "unsupported conversion");
  EXPECT_DEATH(win::wsprintf(buffer, "%hd", 1), "unsupported conversion");
}

}  // namespace
}  // namespace kernel_test
