// Dialog base units (MapDialogRect, in win_dialog.cpp, applies them).
#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/geometry.h"
#include "platform/user/user.h"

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
