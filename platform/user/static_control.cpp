// The "static" class: texts (SS_LEFT wraps words, SS_CENTER, SS_RIGHT), icons
// (SS_ICON, STM_SETICON) and black, grey and white frames and rectangles.
#include "platform/user/control_paint.h"
#include "platform/user/controls.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

// The state comes from the caller as a copy, but the window's text is read from the window itself
// after BeginPaint.
void paint(DialogManager& manager, HWND hwnd, StaticState& state) {
  gdi::Gdi& g = manager.user().gdi();
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
  // The low four bits hold one kind as a number, not as separate flags, hence the switch on the
  // masked value.
  const DWORD kind = style & 0x0F;
  switch (kind) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT: {
      look::fill(g, dc, r, look::window_face);
      const Window* w = manager.user().window(hwnd);
      UINT format = DT_WORDBREAK | (kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT);
      if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
      // BeginPaint can send messages, and their handlers may destroy the window, so the lookup can
      // come back null.
      if (w != nullptr)
        look::text_box(g, dc, face_of(g, state.font), w->text, r, format,
                       IsWindowEnabled(hwnd) ? look::text : look::grey_text);
      break;
    }
    case SS_ICON:
      if (state.icon) DrawIcon(dc, 0, 0, state.icon);
      break;
    case SS_BLACKRECT: look::fill(g, dc, r, look::frame); break;
    case SS_GRAYRECT: look::fill(g, dc, r, look::button_shadow); break;
    case SS_WHITERECT: look::fill(g, dc, r, look::button_highlight); break;
    case SS_BLACKFRAME: look::outline(g, dc, r, look::frame); break;
    case SS_GRAYFRAME: look::outline(g, dc, r, look::button_shadow); break;
    case SS_WHITEFRAME: look::outline(g, dc, r, look::button_highlight); break;
    default: unsupported("a static control of an unknown kind");
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT static_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // The state is made at WM_NCCREATE, ahead of the messages that use it, and freed at
      // WM_NCDESTROY. Both cases go on to DefWindowProc.
      if (Window* w = manager.user().window(hwnd)) w->static_control = std::make_unique<StaticState>();
      break;
    case WM_NCDESTROY:
      if (Window* w = manager.user().window(hwnd)) w->static_control.reset();
      break;
    case WM_SETFONT:
      if (StaticState* s = manager.static_control(hwnd)) s->font = HFONT(wParam);
      // lParam says whether to redraw at once; with 0 the new font shows at the next paint.
      if (lParam != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      if (StaticState* s = manager.static_control(hwnd)) return s->font.value();
      return 0;
    case STM_SETICON: {
      StaticState* s = manager.static_control(hwnd);
      if (s == nullptr) return 0;
      const HICON old = s->icon;
      s->icon = HICON(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      // The former icon goes back to the sender and is not destroyed here.
      return old.value();
    }
    case STM_GETICON:
      if (StaticState* s = manager.static_control(hwnd)) return s->icon.value();
      return 0;
    case WM_SETTEXT: {
      // The default procedure handles the text first; its result is kept so that the repaint
      // request can follow.
      const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: {
      // Frames and icons are hollow: what lies under them shows through.
      const DWORD kind = control_kind(hwnd);
      // SS_LEFT, SS_CENTER and SS_RIGHT are 0, 1 and 2, so one comparison picks out the text
      // kinds.
      if (kind <= SS_RIGHT) {
        RECT r;
        GetClientRect(hwnd, &r);
        look::fill(manager.user().gdi(), HDC(wParam), r, look::window_face);
      }
      // Non-zero for the hollow kinds too, which makes begin_paint report fErase as FALSE.
      return 1;
    }
    case WM_PAINT:
      if (StaticState* s = manager.static_control(hwnd)) {
        // BeginPaint may send WM_NCPAINT and WM_ERASEBKGND, during which the window and its state
        // can go away. Painting from a copy keeps the font and icon valid to read until the end.
        StaticState copy = *s;
        paint(manager, hwnd, copy);
        return 0;
      }
      break;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The control's id travels in wParam, its handle in the low word of lParam and the code in the
// high word: handle 0x0012 with code 1 gives 0x00010012. Without a parent the notification is
// dropped.
void notify_parent(HWND control, WORD code) {
  const HWND parent = GetParent(control);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(control)),
              MAKELONG(control.value(), code));
}

}  // namespace win::user
