// Dialogs: creation from a template, the modal loop, DialogBox, DialogBoxParam and
// EndDialog.
#include "platform/user/dialog.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "platform/user/controls.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/geometry.h"
#include "platform/user/nonclient.h"
#include "platform/user/resource_fault.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

// The window rectangle around a client rectangle, by the frame geometry's own rules.
RECT window_rect_around(const RECT& client, DWORD style) {
  constexpr RECT probe{0, 0, 1000, 1000};
  const RECT inside = client_rect_of(probe, style, 0);
  return {clamp16(client.left - inside.left), clamp16(client.top - inside.top),
          clamp16(client.right + (probe.right - inside.right)),
          clamp16(client.bottom + (probe.bottom - inside.bottom))};
}

// Destroys a dialog whose making failed half-way.
struct DialogGuard {
  HWND dialog;
  ~DialogGuard() {
    if (dialog) DestroyWindow(dialog);
  }
};

// Deletes the dialog's font unless a dialog window took it over.
struct FontGuard {
  HFONT font;
  ~FontGuard() {
    if (font) DeleteObject(font);
  }
};

HWND make_dialog(DialogManager& manager, HINSTANCE instance, const DialogResource& resource,
                 HWND owner, DLGPROC procedure) {
  gdi::Gdi& g = manager.user().gdi();
  FontGuard font_guard{HFONT()};
  if ((resource.style & DS_SETFONT) != 0 && resource.fontName != nullptr)
    font_guard.font = g.create_font(resource.fontName, resource.pointSize);
  // Every face that painting the dialog will need is opened now, so that a font that
  // cannot be had fails the making of the dialog, not a paint in its modal loop.
  const BaseUnits base = base_units_of(face_of(g, font_guard.font));
  face_of(g, HFONT());
  const HFONT font = std::exchange(font_guard.font, HFONT());
  // A dialog's position counts from its owner's client area, or from the screen.
  POINT origin;
  if (owner) ClientToScreen(owner, &origin);
  const int left = origin.x + horizontal_pixels(resource.x, base);
  const int top = origin.y + vertical_pixels(resource.y, base);
  const RECT client{clamp16(left), clamp16(top),
                    clamp16(left + horizontal_pixels(resource.cx, base)),
                    clamp16(top + vertical_pixels(resource.cy, base))};
  const HWND dialog = create_dialog_window(manager, resource.caption, resource.style, client, owner,
                                           instance, procedure, font, base);
  if (!dialog) return nullptr;
  DialogGuard dialog_guard{dialog};
  for (const DialogItemResource& item : resource.items) {
    const RECT rect{clamp16(horizontal_pixels(item.x, base)),
                    clamp16(vertical_pixels(item.y, base)),
                    clamp16(horizontal_pixels(item.x + item.cx, base)),
                    clamp16(vertical_pixels(item.y + item.cy, base))};
    if (!add_control(manager, dialog, item.className, item.text, item.id, item.style, rect)) {
      return nullptr;
    }
  }
  dialog_guard.dialog = HWND();
  return dialog;
}

}  // namespace

void open_dialog_fonts(DialogManager& manager, const ModuleResource& module) {
  gdi::Gdi& g = manager.user().gdi();
  // The system font of captions and message boxes, and the dialog font without a template.
  face_of(g, HFONT());
  for (const DialogResource& resource : module.dialogs) {
    if ((resource.style & DS_SETFONT) == 0 || resource.fontName == nullptr) continue;
    FontGuard font{g.create_font(resource.fontName, resource.pointSize)};
    face_of(g, font.font);
  }
}

HWND create_dialog_window(DialogManager& manager, const char* caption, DWORD style,
                          const RECT& client, HWND owner, HINSTANCE instance,
                          DLGPROC procedure, HFONT font, const BaseUnits& base) {
  const RECT outer = window_rect_around(client, style);
  // Hidden until WM_INITDIALOG has run; the modal loop shows it.
  const HWND dialog =
      CreateWindowEx(0, dialog_class_name, caption, style & ~WS_VISIBLE, outer.left, outer.top,
                     clamp16(outer.right - outer.left), clamp16(outer.bottom - outer.top),
                     owner, nullptr, instance, 0);
  if (!dialog) {
    if (font) DeleteObject(font);
    return nullptr;
  }
  Window* w = manager.user().window(dialog);
  w->dialog = std::make_unique<DialogData>();
  DialogData& data = *w->dialog;
  data.procedure = procedure;
  data.font = font;
  data.base_x = base.x;
  data.base_y = base.y;
  return dialog;
}

HWND add_control(DialogManager& manager, HWND dialog, const char* class_name,
                 const char* text, std::int16_t id, DWORD style, const RECT& rect) {
  const HWND control = CreateWindowEx(0, class_name, text, style, rect.left, rect.top,
                                      clamp16(rect.right - rect.left),
                                      clamp16(rect.bottom - rect.top), dialog,
                                      HMENU(WORD(id)), HINSTANCE(GetWindowWord(dialog, GWW_HINSTANCE)), 0);
  if (!control) return nullptr;
  DialogData* data = manager.dialog(dialog);
  if (data == nullptr) return control;
  data->items.push_back(control);
  if ((style & 0x0F) == BS_DEFPUSHBUTTON && std::string_view(class_name) == "button" &&
      data->default_id == 0)
    data->default_id = WORD(id);
  if (data->font) SendMessage(control, WM_SETFONT, data->font.value(), 0);
  return control;
}

void initialise_dialog(DialogManager& manager, HWND dialog, LPARAM init_param) {
  const HWND first = first_tab_stop(dialog);
  const LRESULT answer = SendMessage(dialog, WM_INITDIALOG, first.value(), init_param);
  if (answer != 0 && IsWindow(dialog)) {
    if (const HWND target = first_tab_stop(dialog)) focus_control(manager, dialog, target);
  }
  if (DialogData* data = manager.dialog(dialog)) {
    const HWND focus = GetFocus();
    if (focus && GetParent(focus) == dialog) data->saved_focus = focus;
    // The procedure may have put the focus on a push button itself.
    show_default_border(manager, dialog);
  }
}

std::int16_t run_modal(DialogManager& manager, HWND dialog, HWND owner,
                       std::int16_t filter_code, LPARAM init_param) {
  // The owner takes no input while the dialog is up; a nested dialog leaves alone an
  // owner that was disabled already.
  struct OwnerGuard {
    HWND owner;
    bool disabled = false;
    ~OwnerGuard() {
      if (disabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    }
  } guard{owner};
  if (owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    guard.disabled = true;
  }
  // Windows disables the owner before the procedure initialises the dialog.
  initialise_dialog(manager, dialog, init_param);
  if (IsWindow(dialog) && !IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  if (IsWindow(dialog) && GetActiveWindow() != dialog) SetActiveWindow(dialog);

  std::int16_t result = 0;
  for (;;) {
    DialogData* data = manager.dialog(dialog);
    if (data == nullptr) break;  // destroyed under the loop
    if (data->ended) {
      result = data->result;
      break;
    }
    MSG message;
    if (!GetMessage(&message, nullptr, 0, 0)) {
      // WM_QUIT ends the dialog and goes on to the program's own loop.
      PostQuitMessage(std::int16_t(message.wParam));
      break;
    }
    if (manager.user().call_message_filter(filter_code, message)) continue;
    if (!IsDialogMessage(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
  }
  // Windows gives the activation and the focus back to the owner when a modal dialog
  // ends: the owner is enabled again before the dialog goes, so that it can take them.
  if (guard.disabled && IsWindow(owner)) {
    EnableWindow(owner, TRUE);
    guard.disabled = false;
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (owner && IsWindow(owner) && GetActiveWindow() != owner) SetActiveWindow(owner);
  return result;
}

}  // namespace win::user

namespace win {

std::int16_t user::dialog_box(user::DialogManager& manager, HINSTANCE instance,
                              LPCSTR templateName, HWND owner, DLGPROC procedure,
                              LPARAM initParam) {
  user::User& u = manager.user();
  if (u.faults().should_fail(Service::DialogBox)) return -1;
  const DialogResource* resource = u.kernel().find_dialog(instance, templateName);
  if (resource == nullptr) return -1;
  const HWND top_owner = owner ? u.top_level_of(owner) : HWND();
  // A resource that runs out while the dialog is made or initialised fails the dialog
  // (-1), as for want of memory in Windows; the caller goes on, and a wake-up that
  // wanted the prompt can ask again.
  // The end of the run (RunInterrupted) leaves the dialog as it is, on the screen.
  HWND dialog;
  try {
    dialog = user::make_dialog(manager, instance, *resource, top_owner, procedure);
    if (!dialog) return -1;
    return user::run_modal(manager, dialog, top_owner, MSGF_DIALOGBOX, initParam);
  } catch (const std::bad_alloc& failure) {
    u.resource_faults().report("making a dialog", failure);
  } catch (const std::runtime_error& failure) {
    // A font or a file descriptor that cannot be had.
    u.resource_faults().report("making a dialog", failure);
  }
  if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
  return -1;
}

void user::end_dialog(user::DialogManager& manager, HWND dialog, std::int16_t result) {
  user::DialogData* data = manager.dialog(dialog);
  if (data == nullptr) return;
  data->ended = true;
  // The modal loop sees the flag as soon as the message that called this returns.
  data->result = result;
}

}  // namespace win
