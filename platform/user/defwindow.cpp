// DefWindowProc: what a window does with the messages that its procedure hands on.
#include <algorithm>
#include <cstdio>

#include "platform/kernel/text_buffer.h"
#include "platform/user/geometry.h"
#include "platform/user/nonclient.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

// Bit 29 of a key message's lParam is the context code, set while Alt is down. Windows also sends
// WM_SYSKEYDOWN with the bit clear when no window has the focus, and such keys must not act as Alt
// combinations.
constexpr bool alt_held(LPARAM key_flags) {
  return (static_cast<DWORD>(key_flags) & (DWORD{1} << 29)) != 0;
}

bool is_button_down(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN ||
         message == WM_NCMBUTTONDOWN;
}

}  // namespace

// Commands travel as messages through send, so that the window's own procedure can step in at each
// stage. Alt+F4, for example, becomes SC_CLOSE for the top-level window, then WM_CLOSE, and only
// then destroy_window.
LRESULT User::default_window_procedure(HWND hwnd, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  Window* w = window(hwnd);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = FarPointerTo<const CREATESTRUCT>(lParam);
      // lpszName may hold an integer resource id in place of a pointer; reading that as a string
      // would follow a bad address.
      if (cs != nullptr && cs->lpszName != nullptr && !IS_INTRESOURCE(cs->lpszName)) {
        w->text = cs->lpszName;
      }
      return TRUE;
    }
    case WM_NCHITTEST:
      return hit_test_frame(w->rect, w->style, w->ex_style, param_point(lParam));
    case WM_NCPAINT:
      paint_nonclient(*this, hwnd, active_ == hwnd);
      return 0;
    case WM_NCACTIVATE:
      // The state comes from wParam, not from active_ as in WM_NCPAINT, so the caption shows what
      // the message announces.
      if (has_caption(w->style)) paint_nonclient(*this, hwnd, wParam != FALSE);
      return TRUE;
    case WM_ACTIVATE:
      if (wParam != WA_INACTIVE) set_focus(hwnd);
      return 0;
    case WM_SETTEXT: {
      const auto* text = FarPointerTo<const char>(lParam);
      w->text = text != nullptr ? text : "";
      if (has_caption(w->style)) paint_nonclient(*this, hwnd, active_ == hwnd);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = FarPointerTo<char>(lParam);
      // wParam counts the terminating zero: a size of 5 holds four characters, and a size of 0 has
      // no room even for the zero.
      if (buffer == nullptr || wParam == 0) return 0;
      // As in Windows, the text is cut to the buffer less the terminating zero.
      return static_cast<LRESULT>(kernel::copy_to_buffer(w->text, buffer, wParam));
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_ERASEBKGND: {
      const HBRUSH brush = w->window_class->background;
      // Zero tells the sender that the background is still unerased.
      if (!brush) return 0;
      RECT client;
      GetClientRect(hwnd, &client);
      gdi_.fill_rect(HDC(wParam), client, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Even with nothing to draw, the pair is needed: it validates the update region, without
      // which WM_PAINT would keep coming.
      begin_paint(hwnd, paint);
      end_paint(hwnd, paint);
      return 0;
    }
    case WM_SETCURSOR: {
      // The parent has the first say, then the class cursor of the window under the
      // cursor (wParam), so that a dialog shows an edit field's I-beam.
      if (w->is_child() && send(w->parent, WM_SETCURSOR, wParam, lParam) != 0) return TRUE;
      // Hit codes are signed words. HTERROR is -2 and arrives as 0xFFFE, which without the cast
      // would read as 65534 and match no case.
      const auto hit = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam)));
      if (hit == HTERROR) {
        if (is_button_down(HIWORD(static_cast<DWORD>(lParam)))) MessageBeep(0);
        return FALSE;
      }
      if (hit == HTCLIENT) {
        // This may be a child of w, because a child's message climbs to its parent with wParam
        // unchanged.
        const Window* under = window(HWND(wParam));
        if (under == nullptr || !under->window_class->cursor) return FALSE;
        set_cursor(under->window_class->cursor);
        return TRUE;
      }
      set_cursor(load_cursor({}, IDC_ARROW));
      return TRUE;
    }
    case WM_NCLBUTTONDOWN:
      if (static_cast<std::int16_t>(wParam) == HTSYSMENU) {
        send(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam);
      }
      return 0;
    case WM_CLOSE:
      destroy_window(hwnd);
      return 0;
    case WM_SYSKEYDOWN: {
      if (!alt_held(lParam)) return 0;
      // The key may have gone to a control, but these commands concern the whole window: Alt+F4 in
      // an edit field closes its dialog, not the field.
      const HWND top = top_level_of(hwnd);
      switch (wParam) {
        case VK_TAB:
          send(top, WM_SYSCOMMAND, key_state(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
          break;
        case VK_ESCAPE:
          send(top, WM_SYSCOMMAND, SC_PREVWINDOW, 0);
          break;
        case VK_F4:
          send(top, WM_SYSCOMMAND, SC_CLOSE, 0);
          break;
        case VK_SPACE:
          // The space in lParam is what SC_KEYMENU checks for before it opens the menu.
          send(top, WM_SYSCOMMAND, SC_KEYMENU, ' ');
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE && key_state(VK_CONTROL) < 0) {
        send(top_level_of(hwnd), WM_SYSCOMMAND, SC_TASKLIST, 0);
      }
      return 0;
    case WM_SYSCOMMAND:
      // Windows keeps the low four bits of the command for itself, so they are masked off: 0xF093
      // is handled as SC_MOUSEMENU, 0xF090.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          send(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW: {
          // Switching among the task's top-level windows: the next one below the
          // active window, or the bottom one.
          std::vector<HWND> candidates;
          for (HWND top : top_levels_) {
            if (is_shown(top) && accepts_input(top)) candidates.push_back(top);
          }
          if (candidates.size() < 2) return 0;
          const auto at = std::find(candidates.begin(), candidates.end(), active_);
          // With A, B and C listed and A active, SC_NEXTWINDOW picks B and SC_PREVWINDOW picks C.
          // If the active window is not listed, both pick C.
          HWND next = candidates.back();
          if ((wParam & 0xFFF0) == SC_NEXTWINDOW && at != candidates.end() && at + 1 != candidates.end()) {
            next = *(at + 1);
          }
          if (next != active_) activate(next, WA_ACTIVE);
          return 0;
        }
        case SC_KEYMENU:
          // Only Alt+Space opens a menu: these windows have no menu bar.
          if (lParam != ' ') return 0;
          [[fallthrough]];
        case SC_MOUSEMENU:
          // Keyboard and mouse requests meet here; a window without WS_SYSMENU ignores both.
          if ((w->style & WS_SYSMENU) != 0) track_system_menu(*dialog_manager_, hwnd);
          return 0;
        case SC_TASKLIST:
        case SC_SCREENSAVE:
          return 0;  // this system has no task list, and it is the screen saver itself
        default:
          std::fprintf(stderr,
                       "spiegelflug: user: system command 0x%04X (moving, sizing) is not "
                       "supported and is ignored\n",
                       static_cast<unsigned>(wParam));
          return 0;
      }
    default:
      return 0;
  }
}

}  // namespace win::user
