// MessageBox: a modal box with the text (line feeds, word wrap), the icon at its left
// and an OK button under them, centred on the screen. Its loop calls the message
// filter hook with MSGF_MESSAGEBOX. Only MB_OK boxes exist on this platform.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/platform.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/geometry.h"
#include "platform/user/metrics.h"
#include "platform/user/nonclient.h"
#include "platform/user/resource_fault.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

constexpr int margin = 16;        // pixels around the icon, the text and the button
constexpr int button_width = 64;
constexpr int button_height = 24;
constexpr std::int16_t icon_id = 20;
constexpr std::int16_t text_id = 21;
// The caption Windows gives a box whose caption is null.
constexpr const char* default_caption = "Fehler";

LPCSTR icon_name(UINT type) {
  switch (type & 0x00F0) {
    case 0: return nullptr;
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: unsupported("a message box icon other than hand, question, exclamation, asterisk");
  }
}

BOOL message_box_procedure(HWND box, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (wParam == WPARAM(IDOK) || wParam == WPARAM(IDCANCEL))) {
    // An OK box answers IDOK however it was closed.
    EndDialog(box, IDOK);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

}  // namespace win::user

namespace win {

namespace {

std::int16_t make_and_run_message_box(user::DialogManager& manager, HWND owner, LPCSTR text,
                                      LPCSTR caption, UINT type) {
  user::User& u = manager.user();
  gdi::Gdi& g = u.gdi();
  if (u.faults().should_fail(Service::MessageBox)) return 0;
  if ((type & 0x000F) != MB_OK) user::unsupported("a message box with buttons other than OK");
  const std::string body = text != nullptr ? text : "";
  const char* title = caption != nullptr ? caption : user::default_caption;
  manager.record_message_box({body, title, type});

  const LPCSTR icon = user::icon_name(type);
  gdi::FontFace& face = user::face_of(g, nullptr);
  const ScreenSize screen = g.screen_size();
  const int icon_room = icon != nullptr ? 32 + user::margin : 0;
  // Windows wraps a message box's text at five eighths of the screen's width.
  const int wrap = screen.width * 5 / 8 - icon_room - 2 * user::margin;
  const gdi::TextLayout layout = gdi::layout_text(face, body, DT_WORDBREAK | DT_NOPREFIX, wrap);
  const int text_left = user::margin + icon_room;
  const int content_height = std::max(icon != nullptr ? 32 : 0, layout.height());
  const int text_top = user::margin + (content_height - layout.height()) / 2;
  const int button_top = user::margin + content_height + user::margin;
  constexpr DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // As Windows sizes a message box, it is at least as wide as its caption needs: the
  // caption text beside the system-menu box, with half a box's width of room on either
  // side. It is never wider than the screen, which then cuts a caption too long.
  gdi::FontFace& caption_face = g.fonts().face_for(*g.font(HFONT(g.stock_object(SYSTEM_FONT))));
  const int caption_width = caption_face.text_width(title) + 2 * user::metrics::size_box;
  const int widest = screen.width - 2 * user::frame_width(style, 0);
  const int width = std::min(widest, std::max({text_left + layout.width + user::margin,
                                               user::button_width + 2 * user::margin,
                                               caption_width}));
  const int height = button_top + user::button_height + user::margin * 3 / 4;

  const int left = (screen.width - width) / 2, top = (screen.height - height) / 2;
  const RECT client{user::clamp16(left), user::clamp16(top), user::clamp16(left + width),
                    user::clamp16(top + height)};
  const HWND top_owner = owner ? u.top_level_of(owner) : HWND();
  const user::BaseUnits base = user::base_units_of(face);
  const HWND box = user::create_dialog_window(manager, title, style, client, top_owner, nullptr,
                                              user::message_box_procedure, nullptr, base);
  if (!box) return 0;
  // The window grows by its frame; keep it centred.
  RECT outer;
  GetWindowRect(box, &outer);
  const int outer_w = outer.right - outer.left, outer_h = outer.bottom - outer.top;
  MoveWindow(box, user::clamp16((screen.width - outer_w) / 2),
             user::clamp16((screen.height - outer_h) / 2), user::clamp16(outer_w),
             user::clamp16(outer_h), FALSE);
  if (icon != nullptr) {
    const HWND picture = user::add_control(manager, box, "static", "", user::icon_id,
                                           WS_CHILD | WS_VISIBLE | SS_ICON,
                                           RECT{user::margin, user::margin, user::margin + 32,
                                                user::margin + 32});
    SendMessage(picture, STM_SETICON, LoadIcon(nullptr, icon).value(), 0);
  }
  user::add_control(manager, box, "static", body.c_str(), user::text_id,
                    WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                    RECT{user::clamp16(text_left), user::clamp16(text_top),
                         user::clamp16(text_left + layout.width + 1),
                         user::clamp16(text_top + layout.height())});
  const int button_left = (width - user::button_width) / 2;
  user::add_control(manager, box, "button", "OK", IDOK,
                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                    RECT{user::clamp16(button_left), user::clamp16(button_top),
                         user::clamp16(button_left + user::button_width),
                         user::clamp16(button_top + user::button_height)});
  // A resource fault fails the box (it goes); the end of the run leaves it on the screen.
  try {
    return user::run_modal(manager, box, top_owner, MSGF_MESSAGEBOX, 0);
  } catch (const std::bad_alloc&) {
    if (IsWindow(box)) DestroyWindow(box);
    throw;
  } catch (const std::runtime_error&) {
    if (IsWindow(box)) DestroyWindow(box);
    throw;
  }
}

}  // namespace

std::int16_t user::message_box(user::DialogManager& manager, HWND owner, LPCSTR text,
                               LPCSTR caption, UINT type) {
  // 0 is MessageBox's answer when the box cannot be made, as for want of memory.
  try {
    return make_and_run_message_box(manager, owner, text, caption, type);
  } catch (const std::bad_alloc& failure) {
    manager.user().resource_faults().report("making a message box", failure);
  } catch (const std::runtime_error& failure) {
    // A font or a file descriptor that cannot be had.
    manager.user().resource_faults().report("making a message box", failure);
  }
  return 0;
}

}  // namespace win
