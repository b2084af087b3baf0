#include <fontconfig/fontconfig.h>

#include "platform/gdi/font_files.h"

namespace win::gdi {

struct FontFiles::State {
  FcConfig* config = nullptr;
  ~State() {
    if (config != nullptr) FcConfigDestroy(config);
  }
};

FontFiles::FontFiles() : state_(std::make_unique<State>()) {
  state_->config = FcInitLoadConfigAndFonts();
  if (state_->config == nullptr) throw FontUnavailable("fontconfig cannot be started");
}

FontFiles::~FontFiles() = default;

std::optional<FontFile> FontFiles::find(std::string_view family, FontWeight weight) {
  const std::string name(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      weight == FontWeight::bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(state_->config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(state_->config, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;

  FontFile found;
  FcChar8* value = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
    found.path = reinterpret_cast<const char*>(value);
  if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
    found.family = reinterpret_cast<const char*>(value);
  FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
  FcPatternDestroy(match);
  if (found.path.empty()) return std::nullopt;
  return found;
}

}  // namespace win::gdi
