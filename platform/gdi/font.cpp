#include "platform/gdi/font.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/gdi/font_files.h"
#include "platform/gdi/freetype_calls.h"
#include "platform/gdi/gdi.h"
#include "platform/windows_1252.h"

namespace win::gdi {

namespace {

constexpr int screen_dpi = 96;
constexpr int points_per_inch = 72;

[[noreturn]] void fail(const std::string& what) { throw FontUnavailable(what); }

// Windows maps a face name to a font with the same metrics; fontconfig does the same
// through its metric aliases. A family outside this table takes whatever fontconfig
// finds; for these, another face would change every dialog's size, so it is refused.
bool acceptable_family(std::string_view wanted, std::string_view found) {
  struct StandIns {
    std::string_view family;
    std::initializer_list<std::string_view> faces;
  };
  static const StandIns table[] = {
      {"Arial", {"Arial", "Liberation Sans", "Arimo"}},
  };
  // Names compare exactly. "Arial" answered by "Arimo" passes, "Arial" answered by "DejaVu Sans"
  // does not, and a family without an entry passes with any answer.
  for (const StandIns& entry : table) {
    if (entry.family != wanted) continue;
    return std::find(entry.faces.begin(), entry.faces.end(), found) != entry.faces.end();
  }
  return true;
}

}  // namespace

struct FontLibrary::Library {
  FT_Library library = nullptr;
  std::unique_ptr<FontFiles> files;
  ~Library() {
    if (library != nullptr) freetype().done_freetype(library);
  }
};

struct FontFace::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face != nullptr) freetype().done_face(face);
  }
};

FontLibrary::FontLibrary() : library_(std::make_unique<Library>()) {
  if (freetype().init_freetype(&library_->library) != 0) fail("FreeType cannot be started");
  library_->files = std::make_unique<FontFiles>();
}

FontLibrary::~FontLibrary() {
  fonts_.clear();  // faces before the library that made them
}

FontFace& FontLibrary::face(std::string_view family, int point_size, FontWeight weight) {
  auto key = std::make_tuple(std::string(family), point_size, weight);
  if (auto found = fonts_.find(key); found != fonts_.end()) return *found->second;

  const std::string name(family);
  const auto what = "the font \"" + name + "\" " + std::to_string(point_size) + " pt";
  const std::optional<FontFile> found = library_->files->find(name, weight);
  if (!found || !acceptable_family(family, found->family))
    fail(what + " was not found (install fonts-liberation2 for \"Liberation Sans\")");
  const std::string& file = found->path;

  auto face = std::make_unique<FontFace::Face>();
  if (freetype().new_face(library_->library, file.c_str(), found->index, &face->face) != 0)
    fail(what + " cannot be read from " + file);
  // Windows asks for a character height of -MulDiv(points, dpi, 72): the em square.
  const int pixel_height = (point_size * screen_dpi + points_per_inch / 2) / points_per_inch;
  if (freetype().set_pixel_sizes(face->face, 0, static_cast<FT_UInt>(pixel_height)) != 0)
    fail(what + " cannot be scaled to " + std::to_string(pixel_height) + " pixels");

  auto made = std::unique_ptr<FontFace>(new FontFace(std::move(face), pixel_height));
  FontFace& font = *made;
  fonts_.emplace(std::move(key), std::move(made));
  return font;
}

FontFace& FontLibrary::face_for(const Font& logical) {
  if (logical.face == "System") return face("Arial", logical.point_size, FontWeight::bold);
  return face(logical.face, logical.point_size);
}

// Created on first use, so fontconfig and FreeType start only when a font is needed.
FontLibrary& Gdi::fonts() {
  if (!fonts_) fonts_ = std::make_unique<FontLibrary>();
  return *fonts_;
}

FontFace::FontFace(std::unique_ptr<Face> face, int pixel_height) : face_(std::move(face)) {
  FT_Face f = face_->face;
  // Windows takes a TrueType font's line from its OS/2 "win" ascent and descent,
  // scaled to the em height, rounded up so that no accent is cut.
  const auto* os2 = static_cast<const TT_OS2*>(freetype().get_sfnt_table(f, FT_SFNT_OS2));
  const double scale = double(pixel_height) / f->units_per_EM;
  if (os2 != nullptr && os2->usWinAscent != 0) {
    metrics_.ascent = int(std::ceil(os2->usWinAscent * scale - 0.01));
    metrics_.descent = int(std::ceil(os2->usWinDescent * scale - 0.01));
  } else {
    metrics_.ascent = int(f->size->metrics.ascender >> 6);
    metrics_.descent = int(-f->size->metrics.descender >> 6);
  }
  metrics_.height = metrics_.ascent + metrics_.descent;
  const int line_gap = int((f->size->metrics.height >> 6)) - metrics_.height;
  metrics_.external_leading = std::max(0, line_gap);
  metrics_.average_width = advance('x');
}

// Defined here because destroying `face_` needs the complete Face type.
FontFace::~FontFace() = default;

const Glyph& FontFace::glyph(std::uint8_t character) {
  std::unique_ptr<Glyph>& slot = glyphs_[character];
  if (slot) return *slot;
  slot = std::make_unique<Glyph>();
  FT_Face f = face_->face;
  const FT_UInt index = freetype().get_char_index(f, windows_1252::to_unicode(character));
  // Mono hinting and rendering: every pixel is ink or paper, as on a Windows 3.1 screen.
  if (freetype().load_glyph(f, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return *slot;
  const FT_GlyphSlot g = f->glyph;
  const FT_Bitmap& bitmap = g->bitmap;
  slot->advance = int((g->advance.x + 32) >> 6);
  slot->left = g->bitmap_left;
  slot->top = g->bitmap_top;
  slot->width = int(bitmap.width);
  slot->height = int(bitmap.rows);
  slot->ink.assign(std::size_t(slot->width) * std::size_t(slot->height), 0);
  for (int y = 0; y < slot->height; ++y) {
    const unsigned char* row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
    for (int x = 0; x < slot->width; ++x) {
      const bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                           ? ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0
                           : row[x] >= 128;
      slot->ink[std::size_t(y) * std::size_t(slot->width) + std::size_t(x)] = set ? 1 : 0;
    }
  }
  return *slot;
}

// Sums whole-pixel advances without kerning; empty text is 0 wide.
int FontFace::text_width(std::string_view text) {
  int width = 0;
  for (char c : text) width += advance(static_cast<std::uint8_t>(c));
  return width;
}

}  // namespace win::gdi
