/*
 * Turns a window handle into the dialog or control state that its window record owns, and a font
 * handle into a face to measure and draw with. The pointers are borrowed and nothing is cached, so
 * look the state up again after a call that may destroy the window, as the modal loop does on each
 * pass.
 */
#include "platform/user/dialog_manager.h"

#include <algorithm>
#include <memory>

#include "platform/user/user.h"

namespace win::user {

DialogData* DialogManager::dialog(HWND hwnd) {
  Window* w = user_.window(hwnd);
  return w != nullptr ? w->dialog.get() : nullptr;
}

EditState* DialogManager::edit(HWND hwnd) {
  Window* w = user_.window(hwnd);
  return w != nullptr ? w->edit.get() : nullptr;
}

ButtonState* DialogManager::button(HWND hwnd) {
  Window* w = user_.window(hwnd);
  return w != nullptr ? w->button.get() : nullptr;
}

StaticState* DialogManager::static_control(HWND hwnd) {
  Window* w = user_.window(hwnd);
  return w != nullptr ? w->static_control.get() : nullptr;
}

HMENU DialogManager::system_menu_of(HWND hwnd) const {
  const Window* w = std::as_const(user_).window(hwnd);
  return w != nullptr ? w->system_menu : HMENU();
}

gdi::FontFace& face_of(gdi::Gdi& g, HFONT font) {
  gdi::FontLibrary& library = g.fonts();
  // A handle that yields no font, such as that of a control never sent WM_SETFONT, falls through
  // to the system font.
  if (const gdi::Font* logical = g.font(font)) return library.face_for(*logical);
  return library.face_for(*g.font(HFONT(g.stock_object(SYSTEM_FONT))));
}

}  // namespace win::user
