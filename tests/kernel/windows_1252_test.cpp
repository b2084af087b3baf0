// The Windows-1252 codec and its UTF-8 decoder, which the text renderer and the hosts share.
#include <gtest/gtest.h>

#include <string>

#include "platform/windows_1252.h"

using namespace win;

TEST(Windows1252, EveryAssignedByteGoesToUnicodeAndBack) {
  int unassigned = 0;
  for (int byte = 0; byte <= 0xFF; ++byte) {
    const char32_t code = windows_1252::to_unicode(std::uint8_t(byte));
    if (code == 0 && byte != 0) {
      ++unassigned;
      continue;
    }
    EXPECT_EQ(windows_1252::from_unicode(code), std::uint8_t(byte)) << "byte " << byte;
  }
  EXPECT_EQ(unassigned, 5);  // 0x81, 0x8D, 0x8F, 0x90, 0x9D
  EXPECT_EQ(windows_1252::to_unicode(0x80), U'\u20AC');
  EXPECT_EQ(windows_1252::to_unicode(0x9F), U'\u0178');
  EXPECT_EQ(windows_1252::to_unicode(0xFC), U'\u00FC');
  // The C1 control characters have no byte: 0x80..0x9F hold other characters.
  EXPECT_EQ(windows_1252::from_unicode(0x85), std::nullopt);
  EXPECT_EQ(windows_1252::from_unicode(U'\u221E'), std::nullopt);
}

TEST(Windows1252, DecodesStrictUtf8) {
  struct Case {
    std::string text;
    std::optional<char32_t> code;
    std::size_t length;
  };
  const Case cases[] = {
      {"a", U'a', 1},
      {"\xC3\xA4x", U'\u00E4', 2},
      {"\xE2\x82\xAC", U'\u20AC', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"", std::nullopt, 0},
      {"\xC3", std::nullopt, 0},              // cut short
      {"\xC3(", std::nullopt, 0},             // not a continuation byte
      {"\xA4", std::nullopt, 0},              // a stray continuation byte
      {"\xC0\xA1", std::nullopt, 0},          // overlong
      {"\xE0\x80\xA1", std::nullopt, 0},      // overlong in three bytes
      {"\xED\xA0\x80", std::nullopt, 0},      // a surrogate
      {"\xF4\x90\x80\x80", std::nullopt, 0},  // beyond U+10FFFF
      {"\xFF", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const auto decoded = windows_1252::decode_utf8(c.text);
    ASSERT_EQ(decoded.has_value(), c.code.has_value()) << "text of " << c.text.size() << " bytes";
    if (decoded) {
      EXPECT_EQ(decoded->code, *c.code);
      EXPECT_EQ(decoded->length, c.length);
    }
  }
}

TEST(Windows1252, ConvertsWholeTextOrNothing) {
  EXPECT_EQ(windows_1252::from_utf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x9E" "a\xE2\x80\x9C"),
            "Gr\xFC\xDF" "e \x84" "a\x93");
  EXPECT_EQ(windows_1252::from_utf8(""), "");
  EXPECT_EQ(windows_1252::from_utf8("ok \xE2\x88\x9E"), std::nullopt);  // ∞ is not in the set
  EXPECT_EQ(windows_1252::from_utf8("ok \xC3"), std::nullopt);          // malformed at the end
}
