// GetDlgItemInt and SetDlgItemInt of win.h, over the item's text. Both builds compile
// this one file (the native one in platform/win32), so that a number field reads and
// shows the same over our platform and over Windows: it uses only win.h and the
// reading rule of kernel/number_text.h.
#include <cstdio>
#include <optional>

#include "platform/kernel/number_text.h"
#include "platform/win.h"

namespace win {

UINT GetDlgItemInt(HWND dialog, std::int16_t id, BOOL* translated, BOOL isSigned) {
  if (translated != nullptr) *translated = FALSE;
  // A missing item reads as an empty text, which is no number.
  char buffer[32] = {};
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  const std::optional<long> value = kernel::parse_dialog_int(buffer, isSigned != 0);
  if (!value) return 0;
  if (translated != nullptr) *translated = TRUE;
  return UINT(*value & 0xFFFF);
}

void SetDlgItemInt(HWND dialog, std::int16_t id, UINT value, BOOL isSigned) {
  char text[8];
  if (isSigned != 0) {
    std::snprintf(text, sizeof text, "%d", int(std::int16_t(value)));
  } else {
    std::snprintf(text, sizeof text, "%u", unsigned(value));
  }
  SetDlgItemText(dialog, id, text);
}

}  // namespace win
