// Fonts: a face found through fontconfig, rendered by FreeType without anti-aliasing at
// 96 DPI, in the manner of the Windows 3.1 screen fonts.
//
// Contract: a FontLibrary belongs to one platform and opens each (family, size, weight)
// once; the faces it hands out live as long as it does. Texts given to a face are
// Windows-1252 bytes; they become Unicode only here, when a glyph is looked up. A font
// that cannot be opened (not installed, no file descriptor or memory left) throws
// FontUnavailable with a clear message: the dialog or message box that needed it then
// fails as a Windows one that cannot be created fails, and the run goes on.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/gdi/objects.h"

namespace win::gdi {

struct FontUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One character's picture: `height` rows of `width` pixels, 1 = ink. Offsets are from
// the pen position on the baseline to the top-left pixel, y growing downwards.
struct Glyph {
  int advance = 0;  // pixels the pen moves right
  int left = 0;
  int top = 0;      // pixels above the baseline (positive: above)
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;  // width * height, row after row
};

enum class FontWeight { normal, bold };

class FontFace {
 public:
  struct Metrics {
    int ascent = 0;            // pixels above the baseline
    int descent = 0;           // pixels below it
    int height = 0;            // ascent + descent: one line of text
    int external_leading = 0;  // extra space the face suggests between lines
    int average_width = 0;     // the width of 'x', as TEXTMETRIC's tmAveCharWidth
  };

  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const Metrics& metrics() const { return metrics_; }
  // The picture of one Windows-1252 character; made once, then cached.
  const Glyph& glyph(std::uint8_t character);
  int advance(std::uint8_t character) { return glyph(character).advance; }
  int text_width(std::string_view text);

 private:
  friend class FontLibrary;
  struct Face;
  FontFace(std::unique_ptr<Face> face, int pixel_height);

  std::unique_ptr<Face> face_;
  Metrics metrics_;
  std::array<std::unique_ptr<Glyph>, 256> glyphs_;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font of that family and size (points at 96 DPI), opened on first use.
  FontFace& face(std::string_view family, int point_size, FontWeight weight = FontWeight::normal);
  // The dialog font, 8-point "Arial"; the one font that every dialog needs.
  FontFace& dialog_font() { return face("Arial", 8); }
  // The face that draws a logical font (the font selected into a DC). Windows 3.1's
  // "System" font is a bold sans-serif; bold "Arial" stands in for it.
  FontFace& face_for(const Font& logical);

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  std::map<std::tuple<std::string, int, FontWeight>, std::unique_ptr<FontFace>> fonts_;
};

}  // namespace win::gdi
