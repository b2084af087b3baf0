/*
 * Looks up an override by a linear search in which file, section and key must all match without
 * case.
 */
#include "platform/kernel/profile_overrides.h"

#include "platform/kernel/ansi.h"

namespace win::kernel {

std::optional<std::string_view> ProfileOverrides::find(std::string_view file,
                                                       std::string_view section,
                                                       std::string_view key) const {
  // Goes from the back, so the first hit is already the later of two duplicates.
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (ansi::equal_folded(entry->file, file) && ansi::equal_folded(entry->section, section) &&
        ansi::equal_folded(entry->key, key)) {
      // The view points into the stored entry and must not outlive this object; an empty value
      // still counts as an override, unlike nullopt.
      return entry->value;
    }
  }
  return std::nullopt;
}

}  // namespace win::kernel
