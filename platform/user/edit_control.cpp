// The "edit" class, single-line: caret, typing, Backspace and Delete, Left/Right,
// Home/End, Shift selection, a click that places the caret, EM_LIMITTEXT, EM_GETSEL and
// EM_SETSEL, EN_CHANGE. Without ES_AUTOHSCROLL a field takes only what fits its width.
// ES_PASSWORD shows one '*' per character; the text itself is only ever handed out
// through WM_GETTEXT and is wiped from memory when replaced or destroyed.
#include <algorithm>
#include <string>

#include "platform/kernel/text_buffer.h"
#include "platform/user/control_paint.h"
#include "platform/user/controls.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/geometry.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

constexpr int text_margin = 1;  // pixels between the field's edge and its text
constexpr char password_mask = '*';

bool is_password(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & ES_PASSWORD) != 0; }

// What the field shows: the text, or a mask of the same length.
std::string shown_text(HWND hwnd, const EditState& s) {
  if (is_password(hwnd)) return std::string(s.text.size(), password_mask);
  return std::string(s.text.view());
}

int selection_start(const EditState& s) { return std::min(s.caret, s.anchor); }
int selection_end(const EditState& s) { return std::max(s.caret, s.anchor); }

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

int text_top(HWND hwnd, gdi::FontFace& face) {
  RECT r;
  GetClientRect(hwnd, &r);
  return std::max(0, (r.bottom - face.metrics().height) / 2);
}

void paint(gdi::Gdi& g, HWND hwnd, const EditState& s) {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  look::fill(g, dc, r, look::window_face);
  gdi::FontFace& face = face_of(g, s.font);
  const std::string shown = shown_text(hwnd, s);
  const bool focused = GetFocus() == hwnd;
  const std::uint32_t ink = IsWindowEnabled(hwnd) ? look::text : look::grey_text;
  const int top = text_top(hwnd, face);
  const int line = face.metrics().height;
  const int start = selection_start(s), end = selection_end(s);
  int x = text_margin;
  // Three runs: before, inside and after the selection; the selection shows only
  // while the field has the focus, as in Windows.
  const int cuts[4] = {0, focused ? start : 0, focused ? end : 0, int(shown.size())};
  for (int part = 0; part < 3; ++part) {
    gdi::TextLine run;
    run.text = shown.substr(std::size_t(cuts[part]), std::size_t(cuts[part + 1] - cuts[part]));
    run.width = face.text_width(run.text);
    const bool selected = part == 1;
    if (selected && run.width > 0)
      look::fill(g, dc, RECT{clamp16(x), clamp16(top), clamp16(x + run.width), clamp16(top + line)},
                 look::highlight);
    look::text_line(g, dc, face, x, top, run, selected ? look::highlight_text : ink);
    x += run.width;
  }
  if (focused) {
    const int caret_x = text_margin + face.text_width(std::string_view(shown).substr(0, std::size_t(s.caret)));
    look::fill(g, dc, RECT{clamp16(caret_x), clamp16(top), clamp16(caret_x + 1), clamp16(top + line)},
               look::text);
  }
  EndPaint(hwnd, &ps);
}

// Replaces the selection with `text`; false, with a beep, when the result would pass
// the limit or (without ES_AUTOHSCROLL) the field's width.
bool replace_selection(gdi::Gdi& g, HWND hwnd, EditState& s, std::string_view text) {
  const int start = selection_start(s), end = selection_end(s);
  const int new_length = int(s.text.size()) - (end - start) + int(text.size());
  if (!text.empty() && new_length > s.limit) {
    MessageBeep(0);
    notify_parent(hwnd, EN_MAXTEXT);
    return false;
  }
  if (!text.empty() && (GetWindowLong(hwnd, GWL_STYLE) & ES_AUTOHSCROLL) == 0) {
    RECT r;
    GetClientRect(hwnd, &r);
    gdi::FontFace& face = face_of(g, s.font);
    const int width = is_password(hwnd) ? new_length * face.advance(password_mask) : [&] {
      std::string after(s.text.view().substr(0, std::size_t(start)));
      after.append(text);
      after.append(s.text.view().substr(std::size_t(end)));
      const int w = face.text_width(after);
      std::fill(after.begin(), after.end(), '\0');
      return w;
    }();
    // The caret needs one pixel after the last character.
    if (width + 2 * text_margin + 1 > r.right) {
      MessageBeep(0);
      return false;
    }
  }
  s.text.erase(std::size_t(start), std::size_t(end - start));
  s.text.insert(std::size_t(start), text);
  s.caret = s.anchor = start + int(text.size());
  s.modified = true;
  return true;
}

void changed(HWND hwnd) {
  redraw(hwnd);
  notify_parent(hwnd, EN_CHANGE);
}

void move_caret(HWND hwnd, EditState& s, int to) {
  s.caret = std::clamp(to, 0, int(s.text.size()));
  if (GetKeyState(VK_SHIFT) >= 0) s.anchor = s.caret;
  redraw(hwnd);
}

LRESULT key_down(gdi::Gdi& g, HWND hwnd, EditState& s, WPARAM key, LPARAM lParam) {
  switch (key) {
    case VK_LEFT: move_caret(hwnd, s, s.caret - 1); break;
    case VK_RIGHT: move_caret(hwnd, s, s.caret + 1); break;
    case VK_HOME: move_caret(hwnd, s, 0); break;
    case VK_END: move_caret(hwnd, s, int(s.text.size())); break;
    case VK_DELETE:
      if (s.caret == s.anchor) {
        if (s.caret >= int(s.text.size())) break;
        s.anchor = s.caret + 1;
      }
      replace_selection(g, hwnd, s, {});
      changed(hwnd);
      break;
    default:
      // Keys the field has no use for (Ctrl+Esc, ...) get the system's handling.
      return DefWindowProc(hwnd, WM_KEYDOWN, key, lParam);
  }
  return 0;
}

LRESULT character(gdi::Gdi& g, HWND hwnd, EditState& s, WPARAM wParam) {
  const char c = char(wParam & 0xFF);
  if (c == '\b') {
    if (s.caret == s.anchor) {
      if (s.caret == 0) return 0;
      s.anchor = s.caret - 1;
    }
    replace_selection(g, hwnd, s, {});
    changed(hwnd);
    return 0;
  }
  // Control characters (Tab, Enter, Escape, Ctrl+letters) type nothing.
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return 0;
  if (replace_selection(g, hwnd, s, std::string_view(&c, 1))) changed(hwnd);
  return 0;
}

LRESULT set_text(HWND hwnd, EditState& s, LPCSTR text) {
  s.text.assign(text != nullptr ? std::string_view(text) : std::string_view());
  // A text longer than the limit is cut, as Windows cuts what a field may hold.
  if (int(s.text.size()) > s.limit) s.text.erase(std::size_t(s.limit), s.text.size() - std::size_t(s.limit));
  s.caret = s.anchor = 0;
  s.modified = false;
  changed(hwnd);
  return TRUE;
}

int caret_from_point(gdi::Gdi& g, HWND hwnd, const EditState& s, int x) {
  gdi::FontFace& face = face_of(g, s.font);
  const std::string shown = shown_text(hwnd, s);
  int pen = text_margin;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int w = face.advance(std::uint8_t(shown[i]));
    if (x < pen + w / 2) return int(i);
    pen += w;
  }
  return int(shown.size());
}

}  // namespace

LRESULT edit_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  gdi::Gdi& g = manager.user().gdi();
  EditState* s = manager.edit(hwnd);
  switch (message) {
    case WM_NCCREATE: {
      // The text goes into the field's own wiped buffer, never into the window's
      // title, so that a password is held in one place only.
      Window* w = manager.user().window(hwnd);
      if (w == nullptr) return TRUE;
      w->edit = std::make_unique<EditState>();
      if (const auto* cs = FarPointerTo<CREATESTRUCT>(lParam); cs != nullptr && cs->lpszName != nullptr)
        w->edit->text.assign(cs->lpszName);
      return TRUE;
    }
    case WM_NCDESTROY:
      if (Window* w = manager.user().window(hwnd)) w->edit.reset();
      break;
    default:
      break;
  }
  if (s == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT:
      s->font = HFONT(wParam);
      if (lParam != 0) redraw(hwnd);
      return 0;
    case WM_GETFONT:
      return s->font.value();
    case WM_SETTEXT:
      return set_text(hwnd, *s, FarPointerTo<const char>(lParam));
    case WM_GETTEXT: {
      char* buffer = FarPointerTo<char>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      return LRESULT(kernel::copy_to_buffer(s->text.view(), buffer, wParam));
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(s->text.size());
    case WM_CHAR:
      return character(g, hwnd, *s, wParam);
    case WM_KEYDOWN:
      return key_down(g, hwnd, *s, wParam, lParam);
    case EM_LIMITTEXT:
      s->limit = wParam != 0 ? int(wParam) : 30000;
      return 0;
    case EM_GETSEL:
      return MAKELONG(WORD(selection_start(*s)), WORD(selection_end(*s)));
    case EM_SETSEL: {
      // Windows 3.1 takes both ends from lParam; an end of -1 means the end of the text.
      const int length = int(s->text.size());
      const auto end_of = [&](WORD v) { return v == 0xFFFF ? length : std::min<int>(v, length); };
      s->anchor = end_of(LOWORD(DWORD(lParam)));
      s->caret = end_of(HIWORD(DWORD(lParam)));
      redraw(hwnd);
      return 0;
    }
    case EM_REPLACESEL:
      if (replace_selection(g, hwnd, *s, FarPointerTo<const char>(lParam) ? FarPointerTo<const char>(lParam) : ""))
        changed(hwnd);
      return 0;
    case EM_GETMODIFY:
      return s->modified ? 1 : 0;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_SETPASSWORDCHAR:
      unsupported("EM_SETPASSWORDCHAR: password fields always show '*'");
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if ((s = manager.edit(hwnd)) != nullptr) {
        s->caret = s->anchor = caret_from_point(g, hwnd, *s, param_point(lParam).x);
        redraw(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      redraw(hwnd);
      notify_parent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      redraw(hwnd);
      notify_parent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      redraw(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole field
    case WM_PAINT: {
      paint(g, hwnd, *s);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace win::user
