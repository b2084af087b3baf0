// Dialog base units and MapDialogRect.
#include "platform/user/current.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/geometry.h"

namespace win::user {

namespace {

// MulDiv: the product divided and rounded half away from zero.
int mul_div(int value, int numerator, int denominator) {
  const long product = long(value) * numerator;
  const long half = denominator / 2;
  return int(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

BaseUnits base_units_of(gdi::FontFace& face) {
  const int letters = face.text_width("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
  return {(letters / 26 + 1) / 2, face.metrics().height};
}

int horizontal_pixels(int units, const BaseUnits& base) { return mul_div(units, base.x, 4); }
int vertical_pixels(int units, const BaseUnits& base) { return mul_div(units, base.y, 8); }

}  // namespace win::user

namespace win {

void MapDialogRect(HWND dialog, RECT* rect) {
  const user::DialogData* data = user::dialog_manager().dialog(dialog);
  if (data == nullptr || rect == nullptr) return;
  const user::BaseUnits base{data->base_x, data->base_y};
  *rect = {user::clamp16(user::horizontal_pixels(rect->left, base)),
           user::clamp16(user::vertical_pixels(rect->top, base)),
           user::clamp16(user::horizontal_pixels(rect->right, base)),
           user::clamp16(user::vertical_pixels(rect->bottom, base))};
}

}  // namespace win
