// The shared password encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "program/password/encoding.h"
#include "tests/saver/saver_fixture.h"

namespace {

class EncodingTest : public SaverTest {
 protected:
  void SetUp() override {
    SaverTest::SetUp();
    StartPlatform();
  }
  // Cuts the text to the maximum length first, so the copy leaves the zero-filled rest of the
  // buffer as terminator. EncodePassword works in place, and the returned string ends at the first
  // zero byte.
  static std::string Encoded(std::string text) {
    char buffer[passwordBufferSize] = {};
    text.resize(std::min<std::size_t>(text.size(), passwordMaximumLength));
    std::memcpy(buffer, text.data(), text.size());
    EncodePassword(buffer);
    return buffer;
  }
};

TEST(SafeCharacters, TheTableHas189ValuesAndLeavesOutTheProfileSyntax) {
  int safe = 0;
  for (int v = 0; v < 256; ++v) safe += IsSafePasswordCharacter(static_cast<win::BYTE>(v)) ? 1 : 0;
  // The count adds up as 91 values from 0x21 to 0x7E without "=", "[" and "]", plus 0x91 and 0x92,
  // plus 96 from 0xA0 to 0xFF.
  EXPECT_EQ(safe, 189);
  struct Case {
    int value;
    bool safe;
  };
  const Case cases[] = {{0x00, false}, {0x20, false}, {0x21, true},  {0x3D, false},
                        {0x5B, false}, {0x5D, false}, {0x7E, true},  {0x7F, false},
                        {0x90, false}, {0x91, true},  {0x92, true},  {0x93, false},
                        {0x9F, false}, {0xA0, true},  {0xFF, true},  {'A', true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafePasswordCharacter(static_cast<win::BYTE>(c.value)), c.safe) << c.value;
  }
}

TEST(XorIfSafe, TakesSafeResultsAndRefusesTheRest) {
  struct Case {
    win::WORD value;
    win::BYTE expected;
    std::int16_t result;
  };
  const Case cases[] = {
      {0x03, 'B', 1},     // "A" with 3 is "B"
      {0x7C, 'A', 0},     // would be "="
      {0x61, 'A', 0},     // would be the space
      {0xD0, 0x91, 1},    // 0x91 is safe
      {0xD2, 'A', 0},     // 0x93 is not
      {0x103, 'B', 1},    // only the low 8 bits count
      {0x00, 'A', 1},     // no change, and "A" is safe
  };
  for (const Case& c : cases) {
    // Starts from "A" again for each case, so a refused value must leave exactly "A" behind.
    win::BYTE byte = 'A';
    EXPECT_EQ(XorIfSafe(byte, c.value), c.result) << "value " << c.value;
    EXPECT_EQ(byte, c.expected) << "value " << c.value;
  }
}

// A step-by-step replay of the two passes with a plain table of operands, to compare
// with ScramblePassword.
std::string Replay(std::string text) {
  const int n = static_cast<int>(text.size());
  // A step whose result is unsafe is dropped and the byte stays as it was. Two equal neighbours
  // show why this keeps the length: "A" with "A" gives 0, which is refused, so no terminator can
  // appear inside the text.
  auto step = [](unsigned char& b, int value) {
    const unsigned char t = static_cast<unsigned char>(b ^ (value & 0xFF));
    if (IsSafePasswordCharacter(t)) b = t;
  };
  auto bytes = reinterpret_cast<unsigned char*>(text.data());
  for (int i = 0; i < n; ++i) {
    step(bytes[i], n);
    if (i == 0) {
      step(bytes[i], passwordChainingByte);
    } else {
      step(bytes[i], i);
      // The previous byte has already been through its own steps in this pass, so the order of the
      // loop matters.
      step(bytes[i], bytes[i - 1]);
    }
  }
  // A single character gets no second pass: it would meet the same two operands again, and xor
  // with the same values could cancel the first pass.
  if (n >= 2) {
    for (int i = n - 1; i >= 0; --i) {
      step(bytes[i], n);
      if (i == n - 1) {
        step(bytes[i], passwordChainingByte);
      } else {
        step(bytes[i], i);
        // Running backwards, the neighbour is the following byte, already changed by this pass. At
        // index 0 the step before this one has operand 0 and changes nothing.
        step(bytes[i], bytes[i + 1]);
      }
    }
  }
  return text;
}

TEST_F(EncodingTest, ScrambleFollowsTheOperandTableAndKeepsTheLength) {
  // Covers the empty text, a single character, texts made only of unsafe bytes, bytes above 0x7F
  // and the full 20 characters.
  const char* texts[] = {"",        "A",         "AB",    "ABC",        "GEHEIM",
                         "= [ ]",   "\x01\x7F ", "\xE4\xF6\xFC", "12345678901234567890",
                         "PASSWORT!"};
  for (const char* text : texts) {
    char buffer[passwordBufferSize] = {};
    std::strcpy(buffer, text);
    ScramblePassword(buffer);
    EXPECT_EQ(std::strlen(buffer), std::strlen(text)) << text;
    EXPECT_EQ(std::string(buffer), Replay(text)) << text;
  }
}

TEST_F(EncodingTest, OneCharacterGetsOnlyTheLengthAndChainingSteps) {
  char buffer[passwordBufferSize] = "A";
  ScramblePassword(buffer);
  win::BYTE expected = 'A';
  // The operand 1 is the text length. The results are ignored because a refused step simply leaves
  // the byte alone.
  XorIfSafe(expected, 1);
  XorIfSafe(expected, passwordChainingByte);
  EXPECT_EQ(static_cast<win::BYTE>(buffer[0]), expected);
  EXPECT_EQ(buffer[1], '\0');
}

TEST_F(EncodingTest, EveryByteIsSafeOrUntouchedAndTheEncodingNeverShrinks) {
  // All 20-character texts built from a walk over every byte value but 0.
  for (int start = 1; start < 256; ++start) {
    std::string text;
    for (int i = 0; i < passwordMaximumLength; ++i) {
      // Yields 1 to 255, never the terminator: start 1 at index 5 gives 266 % 255 + 1 = 12. As 53
      // and 255 share no factor, each position meets every value once over the 255 starts.
      text.push_back(static_cast<char>((start + i * 53) % 255 + 1));
    }
    char buffer[passwordBufferSize] = {};
    std::memcpy(buffer, text.data(), text.size());
    ScramblePassword(buffer);
    ASSERT_EQ(std::strlen(buffer), 20u) << "start " << start;
    for (int i = 0; i < passwordMaximumLength; ++i) {
      const auto out = static_cast<win::BYTE>(buffer[i]);
      const auto in = static_cast<win::BYTE>(text[i]);
      // Once a step has been taken the byte is safe and stays so; an unsafe output therefore means
      // that all its steps were refused and it equals the input.
      ASSERT_TRUE(IsSafePasswordCharacter(out) || out == in) << "start " << start << " at " << i;
    }
  }
}

TEST_F(EncodingTest, LetterCaseDoesNotMatterAndTheEncodingIsDeterministic) {
  EXPECT_EQ(Encoded("geheim"), Encoded("GEHEIM"));
  EXPECT_EQ(Encoded("GeHeIm"), Encoded("geheim"));
  EXPECT_EQ(Encoded("\xE4pfel"), Encoded("\xC4PFEL"));  // Windows-1252 umlauts too
  EXPECT_NE(Encoded("geheim"), Encoded("geheix"));
  EXPECT_EQ(Encoded(""), "");
  EXPECT_EQ(Encoded("abcdefghijklmnopqrst").size(), 20u);
  EXPECT_EQ(Encoded("x"), Encoded("x"));
}

}  // namespace
