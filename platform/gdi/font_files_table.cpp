#include <algorithm>

#include "platform/gdi/font_files.h"

namespace win::gdi {

namespace {

struct TableEntry {
  std::string_view family;
  FontWeight weight;
  std::string_view path;
  std::string_view found_family;
  int index;
};

// The families the platform asks for, as the build machine's fontconfig matched them;
// the build packs the files at these paths (cmake/web.cmake makes this table).
constexpr TableEntry table[] = {
#include "font_table.inc"
};

}  // namespace

struct FontFiles::State {};

FontFiles::FontFiles() = default;
FontFiles::~FontFiles() = default;

std::optional<FontFile> FontFiles::find(std::string_view family, FontWeight weight) {
  const auto entry = std::find_if(std::begin(table), std::end(table), [&](const TableEntry& e) {
    return e.family == family && e.weight == weight;
  });
  if (entry == std::end(table)) return std::nullopt;
  return FontFile{std::string(entry->path), std::string(entry->found_family), entry->index};
}

}  // namespace win::gdi
