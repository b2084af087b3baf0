// The number fields of the saver's dialogs in the native build: the edit controls that
// its templates make without ES_AUTOHSCROLL and without ES_PASSWORD (the six fields of
// the configuration dialog).
//
// Contract: used by resource_script.cpp, on the build machine (so nothing of
// <windows.h> here), and by win_dialog.cpp. Without ES_AUTOHSCROLL an edit field takes
// only what fits its width. Over our platform these fields hold three characters
// ("100", "-99"); Win32's dialog font is wider, so the native template makes each one
// wider and gives it ES_AUTOHSCROLL (what stands right of it on its row moves along),
// and the dialog limits it to three characters when it opens: it takes and shows what
// it does over our platform. The shared templates stay as they are, so our platform's
// pictures do not change.
#pragma once

#include <cstdint>

#include "platform/kernel/ansi.h"
#include "platform/module_resource.h"

namespace win32 {

inline constexpr int number_field_characters = 3;
// Three digits in Arial 8 with the field's border and margins, in dialog units.
inline constexpr std::int16_t number_field_width = 24;

constexpr bool is_number_field(const win::DialogItemResource& item) {
  return win::ansi::equal_folded(item.className, "edit") &&
         (item.style & (win::ES_AUTOHSCROLL | win::ES_PASSWORD)) == 0;
}

}  // namespace win32
