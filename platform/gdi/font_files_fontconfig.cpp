/*
 * Asks fontconfig which installed file best matches a family and weight, calling it through
 * pointers taken from a library loaded at run time. Constructing a FontFiles loads that library
 * and one configuration, held in State until the object goes. Each find() builds a pattern, widens
 * it by substitution, matches it and copies the answer out.
 */
#include <fontconfig/fontconfig.h>

#include "platform/gdi/font_files.h"
#include "platform/gdi/shared_library.h"

namespace win::gdi {

namespace {

// fontconfig's entry points, from the library opened when the first font is looked up,
// so that a run that opens no dialog never maps it.
struct FontconfigCalls {
  decltype(&FcInitLoadConfigAndFonts) init_load_config_and_fonts;
  decltype(&FcConfigDestroy) config_destroy;
  decltype(&FcPatternCreate) pattern_create;
  decltype(&FcPatternDestroy) pattern_destroy;
  decltype(&FcPatternAddString) pattern_add_string;
  decltype(&FcPatternAddInteger) pattern_add_integer;
  decltype(&FcPatternGetString) pattern_get_string;
  decltype(&FcPatternGetInteger) pattern_get_integer;
  decltype(&FcConfigSubstitute) config_substitute;
  decltype(&FcDefaultSubstitute) default_substitute;
  decltype(&FcFontMatch) font_match;
};

// A failed load throws, and the next call tries again.
const FontconfigCalls& fontconfig() {
  // The soname of the library the build compiled against.
  static const SharedLibrary library("libfontconfig.so.1");
  // Filled by position, so this order must follow the struct's. pattern_destroy and
  // default_substitute have the same signature: swapping those two would still compile.
  static const FontconfigCalls calls{
      library.entry<decltype(&FcInitLoadConfigAndFonts)>("FcInitLoadConfigAndFonts"),
      library.entry<decltype(&FcConfigDestroy)>("FcConfigDestroy"),
      library.entry<decltype(&FcPatternCreate)>("FcPatternCreate"),
      library.entry<decltype(&FcPatternDestroy)>("FcPatternDestroy"),
      library.entry<decltype(&FcPatternAddString)>("FcPatternAddString"),
      library.entry<decltype(&FcPatternAddInteger)>("FcPatternAddInteger"),
      library.entry<decltype(&FcPatternGetString)>("FcPatternGetString"),
      library.entry<decltype(&FcPatternGetInteger)>("FcPatternGetInteger"),
      library.entry<decltype(&FcConfigSubstitute)>("FcConfigSubstitute"),
      library.entry<decltype(&FcDefaultSubstitute)>("FcDefaultSubstitute"),
      library.entry<decltype(&FcFontMatch)>("FcFontMatch"),
  };
  return calls;
}

}  // namespace

struct FontFiles::State {
  FcConfig* config = nullptr;
  ~State() {
    // Null when the constructor threw because the configuration did not load; state_ is already
    // built then and is still destroyed.
    if (config != nullptr) fontconfig().config_destroy(config);
  }
};

FontFiles::FontFiles() : state_(std::make_unique<State>()) {
  state_->config = fontconfig().init_load_config_and_fonts();
  if (state_->config == nullptr) throw FontUnavailable("fontconfig cannot be started");
}

FontFiles::~FontFiles() = default;

std::optional<FontFile> FontFiles::find(std::string_view family, FontWeight weight) {
  const FontconfigCalls& fc = fontconfig();
  // A string_view need not end in a zero byte, which fontconfig's C strings require.
  const std::string name(family);
  FcPattern* pattern = fc.pattern_create();
  fc.pattern_add_string(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  fc.pattern_add_integer(pattern, FC_WEIGHT,
                      weight == FontWeight::bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fc.pattern_add_integer(pattern, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions must precede the match: the first adds the configured aliases, the second
  // fills in properties still unset.
  fc.config_substitute(state_->config, pattern, FcMatchPattern);
  fc.default_substitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = fc.font_match(state_->config, pattern, &result);
  fc.pattern_destroy(pattern);
  if (match == nullptr) return std::nullopt;

  FontFile found;
  FcChar8* value = nullptr;
  // The strings returned belong to `match`, so they are copied before it is destroyed.
  if (fc.pattern_get_string(match, FC_FILE, 0, &value) == FcResultMatch)
    found.path = reinterpret_cast<const char*>(value);
  // The match may be another family. For "Arial", FontLibrary accepts "Liberation Sans" but
  // refuses "DejaVu Sans" or an empty name.
  if (fc.pattern_get_string(match, FC_FAMILY, 0, &value) == FcResultMatch)
    found.family = reinterpret_cast<const char*>(value);
  // Without an index in the match, found.index stays 0.
  fc.pattern_get_integer(match, FC_INDEX, 0, &found.index);
  fc.pattern_destroy(match);
  if (found.path.empty()) return std::nullopt;
  return found;
}

}  // namespace win::gdi
