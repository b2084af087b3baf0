// The "button" class: push buttons and the default push button, automatic and plain
// check boxes, group boxes. A button is pressed by a click released over it or by
// Space; it then notifies its parent with BN_CLICKED. An automatic check box changes
// its mark before it notifies, as in Windows.
#include "platform/user/control_paint.h"
#include "platform/user/controls.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/geometry.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

// Pixels. The side is odd, so the two strokes of the cross share one centre pixel.
constexpr int check_box_size = 13;
constexpr int check_text_gap = 4;

bool is_push(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }

// Draws from the state passed in, but reads text, enabling and focus afresh from the window. A
// change to one of these therefore needs just an invalidation to show.
void paint(DialogManager& manager, HWND hwnd, const ButtonState& state) {
  gdi::Gdi& g = manager.user().gdi();
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  const DWORD kind = control_kind(hwnd);
  const Window* w = manager.user().window(hwnd);
  const std::string text = w != nullptr ? w->text : std::string();
  gdi::FontFace& face = face_of(g, state.font);
  const bool enabled = IsWindowEnabled(hwnd) != 0;
  const bool focused = GetFocus() == hwnd;
  const std::uint32_t ink = enabled ? look::text : look::grey_text;
  const int line = face.metrics().height;

  if (is_push(kind)) {
    look::push_button(g, dc, r, kind == BS_DEFPUSHBUTTON, state.pressed);
    // The text and its focus rectangle move one pixel right and down with the pressed face.
    const int shift = state.pressed ? 1 : 0;
    const RECT inner = offset_rect(r, shift, shift);
    look::text_box(g, dc, face, text, inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE, ink);
    if (focused) {
      const int width = face.text_width(gdi::layout_text(face, text, DT_SINGLELINE, 0).lines[0].text);
      // The same centring as in look::text_box, so that the rectangle surrounds the text with two
      // pixels to spare on each side: a text 30 wide in an inner width of 80 starts at 25, and the
      // rectangle spans 23 to 57.
      const int x = inner.left + (inner.right - inner.left - width) / 2;
      const int y = inner.top + (inner.bottom - inner.top - line) / 2;
      look::focus_rect(g, dc, RECT{clamp16(x - 2), clamp16(y), clamp16(x + width + 2),
                                clamp16(y + line)});
    }
  } else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
    look::fill(g, dc, r, look::window_face);
    // Centres the box vertically: in a client height of 20 it starts at (20 - 13) / 2 = 3 and ends
    // before 16.
    const int top = (r.bottom - check_box_size) / 2;
    const RECT box{0, clamp16(top), check_box_size, clamp16(top + check_box_size)};
    look::fill(g, dc, box, look::window_face);
    look::outline(g, dc, box, ink);
    if (state.check != 0) {
      // Windows 3.1 marks a check box with a cross.
      for (int i = 2; i < check_box_size - 2; ++i) {
        // One stroke falls to the right and the other is its mirror image. i runs from 2 to 10,
        // which leaves a free pixel inside the frame at either end; at i = 6 both strokes hit
        // column 6.
        look::fill(g, dc, RECT{clamp16(i), clamp16(top + i), clamp16(i + 1), clamp16(top + i + 1)}, ink);
        look::fill(g, dc, RECT{clamp16(check_box_size - 1 - i), clamp16(top + i),
                            clamp16(check_box_size - i), clamp16(top + i + 1)}, ink);
      }
    }
    const int text_left = check_box_size + check_text_gap;
    const RECT label{clamp16(text_left), r.top, r.right, r.bottom};
    look::text_box(g, dc, face, text, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE, ink);
    if (focused) {
      const int width = gdi::layout_text(face, text, DT_SINGLELINE, 0).width;
      const int y = (r.bottom - line) / 2;
      // The right edge stops at the control's own, so a label too long for the control still gets
      // a closed rectangle.
      look::focus_rect(g, dc, RECT{clamp16(text_left - 1), clamp16(y),
                                clamp16(std::min<int>(r.right, text_left + width + 1)),
                                clamp16(y + line)});
    }
  } else if (kind == BS_GROUPBOX) {
    // The top edge of the frame runs through the middle of the caption: a line height of 16 puts
    // it at 8.
    const int middle = line / 2;
    look::outline(g, dc, RECT{r.left, clamp16(middle), r.right, r.bottom}, look::frame);
    const gdi::TextLayout layout = gdi::layout_text(face, text, DT_SINGLELINE, 0);
    if (!layout.lines.empty() && !layout.lines[0].text.empty()) {
      constexpr int text_left = 8;
      // Breaks the frame behind the caption, so it has to come after the outline and before the
      // text. A caption 40 wide clears columns 6 to 49 and is written from 8.
      look::fill(g, dc, RECT{text_left - 2, 0, clamp16(text_left + layout.width + 2), clamp16(line)},
                 look::window_face);
      look::text_line(g, dc, face, text_left, 0, layout.lines[0], ink);
    }
  } else {
    unsupported("a button of a kind other than push button, check box or group box");
  }
  EndPaint(hwnd, &ps);
}

// Asks for no erasing, because push buttons and check boxes fill their whole rectangle when they
// paint.
void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The press: an automatic check box changes its mark first, then the parent hears.
void click(DialogManager& manager, HWND hwnd) {
  if (control_kind(hwnd) == BS_AUTOCHECKBOX) {
    if (ButtonState* s = manager.button(hwnd)) s->check = s->check != 0 ? 0 : 1;
    redraw(hwnd);
  }
  // Comes last: the parent's handler may change or even destroy the button, and nothing here
  // touches it afterwards.
  notify_parent(hwnd, BN_CLICKED);
}

// An unchanged state returns early, so dragging within the button or holding Space down causes no
// further repaints.
void set_pressed(DialogManager& manager, HWND hwnd, bool pressed) {
  ButtonState* s = manager.button(hwnd);
  if (s == nullptr || s->pressed == pressed) return;
  s->pressed = pressed;
  redraw(hwnd);
}

// lParam holds client coordinates. While the mouse is captured they may lie outside the button,
// even below zero.
bool inside(HWND hwnd, LPARAM lParam) {
  RECT r;
  GetClientRect(hwnd, &r);
  return rect_contains(r, param_point(lParam));
}

}  // namespace

// Runs a button through its messages. Its ButtonState hangs on the Window from WM_NCCREATE to
// WM_NCDESTROY, and as messages can arrive outside that span, the handlers check the pointer
// before they use it. Mouse and Space both set the pressed look first and meet in click() on
// release; losing the focus in between cancels the press.
LRESULT button_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam) {
  // Read anew for each message, so a kind changed by BM_SETSTYLE counts from the next message on.
  const DWORD kind = control_kind(hwnd);
  switch (message) {
    case WM_NCCREATE:
      if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_CHECKBOX &&
          kind != BS_AUTOCHECKBOX && kind != BS_GROUPBOX)
        unsupported("a button of a kind other than push button, check box or group box");
      if (Window* w = manager.user().window(hwnd)) w->button = std::make_unique<ButtonState>();
      break;
    case WM_NCDESTROY:
      // Frees the state before DefWindowProc sees the message; from here on manager.button() has
      // nothing to give for this window.
      if (Window* w = manager.user().window(hwnd)) w->button.reset();
      break;
    case WM_NCHITTEST:
      // A group box only frames its controls: clicks go through to what it encloses.
      if (kind == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_GETDLGCODE:
      // A group box answers as static text, as it takes no input of its own.
      if (kind == BS_GROUPBOX) return DLGC_STATIC;
      if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_SETFONT:
      if (ButtonState* s = manager.button(hwnd)) s->font = HFONT(wParam);
      // A zero lParam stores the font without a repaint.
      if (lParam != 0) redraw(hwnd);
      return 0;
    case WM_GETFONT:
      if (ButtonState* s = manager.button(hwnd)) return s->font.value();
      return 0;
    case BM_GETCHECK:
      if (ButtonState* s = manager.button(hwnd)) return s->check;
      return 0;
    case BM_SETCHECK:
      // Push buttons and group boxes carry no mark, so the message leaves them alone. Unlike a
      // click, setting the mark does not notify the parent.
      if (ButtonState* s = manager.button(hwnd); s != nullptr && kind != BS_GROUPBOX &&
                                                 !is_push(kind)) {
        // A two-state check box has a mark or none, as in Windows: any non-zero state
        // sets the mark, and BM_GETCHECK then answers 1.
        s->check = wParam != 0 ? 1 : 0;
        redraw(hwnd);
      }
      return 0;
    case BM_GETSTATE:
      // The mark is in the low two bits, 4 means pressed and 8 focused: a checked box that has the
      // focus and is held down answers 1 + 4 + 8 = 13.
      if (ButtonState* s = manager.button(hwnd))
        return (s->check != 0 ? 0x0003 & s->check : 0) | (s->pressed ? 0x0004 : 0) |
               (GetFocus() == hwnd ? 0x0008 : 0);
      return 0;
    case BM_SETSTATE:
      set_pressed(manager, hwnd, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
      // Swaps the low four bits, the button kind, and keeps the rest: 0x50010000 with wParam 1
      // becomes 0x50010001. The kind is not checked here; one that WM_NCCREATE would refuse
      // reaches unsupported() at the next paint.
      SetWindowLong(hwnd, GWL_STYLE, LONG((style & ~DWORD(0x0F)) | (wParam & 0x0F)));
      if (lParam != 0) redraw(hwnd);
      return 0;
    }
    case WM_LBUTTONDOWN:
    // The second press of a quick pair may arrive as a double click; handled as a plain press, it
    // still counts as a click of its own.
    case WM_LBUTTONDBLCLK:
      if (kind == BS_GROUPBOX) return 0;
      // With the capture, moves and the release keep coming here when the pointer leaves the
      // button.
      SetCapture(hwnd);
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Looked up after SetFocus, since focus handlers can run program code that destroys the
      // button.
      if (ButtonState* s = manager.button(hwnd)) s->tracking = true;
      set_pressed(manager, hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      // During a press the button shows raised while the pointer is off it and pressed again when
      // it returns; without one, moves mean nothing.
      if (ButtonState* s = manager.button(hwnd); s != nullptr && s->tracking)
        set_pressed(manager, hwnd, inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP: {
      ButtonState* s = manager.button(hwnd);
      if (s == nullptr || !s->tracking) return 0;
      // Tracking, capture and the pressed look all end before click() reports, so a parent that
      // opens a dialog from BN_CLICKED finds the button up and the mouse free. A release outside
      // ends the press without a click.
      s->tracking = false;
      const bool released_inside = inside(hwnd, lParam);
      ReleaseCapture();
      set_pressed(manager, hwnd, false);
      if (released_inside) click(manager, hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && kind != BS_GROUPBOX) {
        set_pressed(manager, hwnd, true);
        return 0;
      }
      // Other keys (Ctrl+Esc, ...) get the system's handling.
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE) {
        ButtonState* s = manager.button(hwnd);
        // If the focus went away while Space was down, WM_KILLFOCUS has cleared the press and this
        // release does not click.
        if (s != nullptr && s->pressed) {
          set_pressed(manager, hwnd, false);
          click(manager, hwnd);
        }
      }
      return 0;
    case WM_SETFOCUS:
      redraw(hwnd);
      return 0;
    case WM_KILLFOCUS:
      if (ButtonState* s = manager.button(hwnd)) {
        // Set directly, not through set_pressed, as the redraw below is needed anyway to remove
        // the focus rectangle.
        s->pressed = false;
        if (s->tracking) {
          s->tracking = false;
          ReleaseCapture();
        }
      }
      redraw(hwnd);
      return 0;
    case WM_ENABLE:
      // The ink depends on whether the window is enabled.
      redraw(hwnd);
      return 0;
    case WM_SETTEXT: {
      // DefWindowProc goes first because paint takes the text from the window, which must hold the
      // new one by then.
      const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      redraw(hwnd);
      return result;
    }
    case WM_ERASEBKGND:
      // A push button covers its whole rectangle in paint, and a group box must not wipe out the
      // controls it encloses. The 1 returned below says that the background is dealt with in
      // either case.
      if (!is_push(kind) && kind != BS_GROUPBOX) {
        RECT r;
        GetClientRect(hwnd, &r);
        look::fill(manager.user().gdi(), HDC(wParam), r, look::window_face);
      }
      return 1;
    case WM_PAINT:
      if (ButtonState* s = manager.button(hwnd)) {
        // A copy, so that paint holds no pointer into the window's state while it calls window
        // services.
        const ButtonState copy = *s;
        paint(manager, hwnd, copy);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace win::user
