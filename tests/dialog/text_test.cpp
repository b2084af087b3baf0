// Text layout of the dialog font: line feeds, word wrap, mnemonics, Windows-1252.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/gdi/font.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog.h"
#include "platform/windows_1252.h"

using namespace win;

namespace {

// Searches the process's own memory map for a file name. The match is a substring, so
// "libfreetype.so" also finds a name with a version suffix.
bool mapped(std::string_view library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(library) != std::string::npos) return true;
  return false;
}

}  // namespace

// A saver run that opens no dialog never maps the text libraries; each test runs in a
// process of its own, so nothing before this one made a font.
TEST(Text, TheTextLibrariesAreLoadedWhenTheFirstFontIsMade) {
  // These checks must precede the first dialog_font() call, since a library that is already mapped
  // would make them fail.
  EXPECT_FALSE(mapped("libfreetype.so"));
  EXPECT_FALSE(mapped("libfontconfig.so"));
  gdi::FontLibrary library;
  library.dialog_font();
  EXPECT_TRUE(mapped("libfreetype.so"));
  EXPECT_TRUE(mapped("libfontconfig.so"));
}

TEST(Text, DialogFontGivesTheBaseUnitsOfThePasswordPrompt) {
  gdi::FontLibrary library;
  gdi::FontFace& face = library.dialog_font();
  const user::BaseUnits base = user::base_units_of(face);
  EXPECT_EQ(base.x, 6);
  EXPECT_EQ(base.y, 13);
  // Horizontal units are quarters of the base width: 182 * 6 / 4 = 273. Vertical ones are eighths
  // of the height: 84 * 13 / 8 = 136.5.
  EXPECT_EQ(user::horizontal_pixels(182, base), 273);
  EXPECT_EQ(user::vertical_pixels(84, base), 137);  // 136.5 rounds up, as MulDiv does
}

TEST(Text, LayoutBreaksAtLineFeedsAndWordsAndStripsMnemonics) {
  gdi::FontLibrary library;
  gdi::FontFace& face = library.dialog_font();
  const auto lines = [&](const char* text, UINT format, int width) {
    std::vector<std::string> out;
    // The loop keeps the temporary layout alive, because its range is bound to a member of it.
    for (const auto& line : gdi::layout_text(face, text, format, width).lines) out.push_back(line.text);
    return out;
  };
  // The literal is split after \xFC because the hex escape would otherwise take in the following
  // "fe". At this width only the line feeds break, and the empty line between them is kept.
  EXPECT_EQ(lines("Falsches Kennwort!\n\nPr\xFC" "fen", DT_WORDBREAK, 1000),
            (std::vector<std::string>{"Falsches Kennwort!", "", "Pr\xFC" "fen"}));
  // The width includes the space after "zwei", yet the broken line comes back without it.
  EXPECT_EQ(lines("eins zwei drei", DT_WORDBREAK, face.text_width("eins zwei ")),
            (std::vector<std::string>{"eins zwei", "drei"}));
  const gdi::TextLayout label = gdi::layout_text(face, "&Kennwort: a&&b", DT_SINGLELINE, 0);
  // Stops the test here on a wrong count, since lines[0] is read next.
  ASSERT_EQ(label.lines.size(), 1u);
  EXPECT_EQ(label.lines[0].text, "Kennwort: a&b");
  // The index counts in the stripped text, so 0 is the K.
  EXPECT_EQ(label.lines[0].underline, 0);
  EXPECT_EQ(gdi::mnemonic_of("Y-Ge&schwindigkeit:"), 's');
  EXPECT_EQ(gdi::mnemonic_of("a&&b"), 0);
}

TEST(Text, WindowsAnsiBecomesUnicodeOnlyInTheRenderer) {
  EXPECT_EQ(windows_1252::to_unicode(0xFC), U'\u00FC');
  EXPECT_EQ(windows_1252::to_unicode(0xDF), U'\u00DF');
  // Unlike the two above, this byte differs from its code point.
  EXPECT_EQ(windows_1252::to_unicode(0x80), U'\u20AC');
  gdi::FontLibrary library;
  const gdi::Glyph& umlaut = library.dialog_font().glyph(0xFC);
  int ink = 0;
  for (auto p : umlaut.ink) ink += p;
  // The summed ink must exceed 8, so a blank glyph fails.
  EXPECT_GT(ink, 8) << "\xFC has a picture of its own";
}
