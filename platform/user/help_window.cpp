// The help window: its layout, painting, keys and scrolling, and opening and closing it.
#include "platform/user/help_window.h"

#include <algorithm>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/user/control_paint.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/geometry.h"
#include "platform/user/window.h"

namespace win::user {

namespace {

constexpr std::int16_t close_id = 1;
constexpr std::int16_t title_id = 2;
constexpr std::int16_t rule_id = 3;
constexpr std::int16_t pane_id = 4;
constexpr std::int16_t text_id = 5;  // a child of the pane, which clips it when it scrolls

// The literal is split after the escape because a hex escape takes in every hex digit that
// follows, and the next letter, e, is one.
constexpr const char* close_text = "&Schlie\xDF" "en";
constexpr const char* text_font_face = "Arial";
constexpr std::int16_t text_font_points = 10;

constexpr int margin = 8;             // pixels around the title and the text
constexpr int bar_height = 30;        // the button bar, above its black line
constexpr int button_top = 3;
constexpr int button_height = 24;
constexpr int screen_gap = 8;         // between the window and the screen's edges
constexpr int preferred_width = 400;  // client pixels, on a screen wide enough

// SS_NOPREFIX shows an ampersand in a help text as it is. wrapped_height measures with the
// matching DT_NOPREFIX, so both must change together or the heights no longer fit what is drawn.
constexpr DWORD text_style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;

// GetDlgItem looks only at direct children, so the text is reached in two steps, through the pane.
HWND text_control(HWND help) { return GetDlgItem(GetDlgItem(help, pane_id), text_id); }

std::string text_of(User& user, HWND hwnd) {
  const Window* w = user.window(hwnd);
  return w != nullptr ? w->text : std::string();
}

// Lays the control's current text out in the control's current font, without drawing it. The
// result is right only after the text and the font have been set, and it holds for this width
// alone, since the words wrap anew at another one.
int wrapped_height(User& user, HWND control, int width) {
  gdi::FontFace& face =
      face_of(user.gdi(), HFONT(WORD(SendMessage(control, WM_GETFONT, 0, 0))));
  return gdi::layout_text(face, text_of(user, control), DT_WORDBREAK | DT_NOPREFIX, width)
      .height();
}

// The heights that decide where the children stand in a client area of a given width.
struct Layout {
  int title_height = 0;
  int rule_top = 0;
  int pane_top = 0;
  int text_height = 0;
  int content_height = 0;  // the client height that shows the whole text
};

// Adds the heights up from the top. With a width of 400, a title 16 high and a text 100 high, both
// wrap at 384; the rule stands at 30 + 1 + 8 + 16 + 8 = 63, the pane at 64, and the whole content
// needs 64 + 8 + 100 + 8 = 180 pixels.
Layout measure(User& user, HWND help, int width) {
  Layout l;
  const int text_width = std::max(1, width - 2 * margin);
  l.title_height = wrapped_height(user, GetDlgItem(help, title_id), text_width);
  l.rule_top = bar_height + 1 + margin + l.title_height + margin;
  l.pane_top = l.rule_top + 1;
  l.text_height = wrapped_height(user, text_control(help), text_width);
  l.content_height = l.pane_top + margin + l.text_height + margin;
  return l;
}

// A negative size becomes 0, as for the pane when the client area ends above pane_top.
void move(HWND hwnd, int x, int y, int width, int height) {
  MoveWindow(hwnd, clamp16(x), clamp16(y), clamp16(std::max(0, width)),
             clamp16(std::max(0, height)), TRUE);
}

// How far the text can move up: what does not fit into the pane.
int scroll_limit(User& user, HWND help) {
  RECT client;
  GetClientRect(help, &client);
  const Layout l = measure(user, help, client.right);
  // A content height of 500 in a client area 300 high gives a limit of 200; a text that fits gives
  // 0, and then no key moves it.
  return std::max(0, l.content_height - client.bottom);
}

// The text stands `scroll` pixels higher in the pane than at the start.
void place_children(User& user, HWND help, int scroll) {
  RECT client;
  GetClientRect(help, &client);
  const int width = client.right;
  const Layout l = measure(user, help, width);
  const HWND pane = GetDlgItem(help, pane_id);
  move(GetDlgItem(help, title_id), margin, bar_height + 1 + margin, width - 2 * margin,
       l.title_height);
  move(GetDlgItem(help, rule_id), 0, l.rule_top, width, 1);
  move(pane, 0, l.pane_top, width, client.bottom - l.pane_top);
  // Only the text control moves with the scroll: at scroll 20 its top is 8 - 20 = -12 in the pane,
  // and the pane cuts off what lies above it. Title and rule stay where they are.
  move(GetDlgItem(pane, text_id), margin, margin - scroll, width - 2 * margin, l.text_height);
}

// The scroll position is stored nowhere but read back from where the text stands, the reverse of
// place_children: a text that begins 12 pixels above its pane gives 8 + 12 = 20. This relies on
// the pane having no border, so that its window and client area begin at the same point.
int current_scroll(HWND help) {
  RECT pane, text;
  const HWND pane_window = GetDlgItem(help, pane_id);
  GetWindowRect(pane_window, &pane);
  GetWindowRect(GetDlgItem(pane_window, text_id), &text);
  return margin - (text.top - pane.top);
}

// Callers may pass any position, even a negative one, as it is clamped here. Nothing is moved at
// either end of the text, which saves a repaint.
void scroll_to(User& user, HWND help, int scroll) {
  scroll = std::clamp(scroll, 0, scroll_limit(user, help));
  if (scroll != current_scroll(help)) place_children(user, help, scroll);
}

// True means that the key is a scroll key, even when the text could not move any further; the
// caller then keeps it from DefWindowProc.
bool scroll_key(User& user, HWND help, WPARAM key) {
  const HWND text = text_control(help);
  const int line =
      face_of(user.gdi(), HFONT(WORD(SendMessage(text, WM_GETFONT, 0, 0)))).metrics().height;
  RECT pane;
  GetClientRect(GetDlgItem(help, pane_id), &pane);
  // A page is one line less than the pane, so that one line stays in view: 200 pixels and lines of
  // 16 give 184. A very low pane still moves by a full line.
  const int page = std::max(line, pane.bottom - line);
  const int now = current_scroll(help);
  switch (key) {
    case VK_UP: scroll_to(user, help, now - line); return true;
    case VK_DOWN: scroll_to(user, help, now + line); return true;
    case VK_PRIOR: scroll_to(user, help, now - page); return true;
    case VK_NEXT: scroll_to(user, help, now + page); return true;
    case VK_HOME: scroll_to(user, help, 0); return true;
    case VK_END: scroll_to(user, help, scroll_limit(user, help)); return true;
    default: return false;
  }
}

// Runs inside WM_CREATE, before there is any topic. The controls start empty and without size;
// only the button gets its final place here, the others wait for place_children.
void make_children(User& user, HWND help) {
  const HINSTANCE none{};
  const auto add = [&](HWND parent, const char* class_name, const char* text, std::int16_t id,
                       DWORD style) {
    return CreateWindowEx(0, class_name, text, style, 0, 0, 0, 0, parent, HMENU(WORD(id)), none,
                          0);
  };
  gdi::FontFace& button_face = face_of(user.gdi(), nullptr);
  // Measured without the ampersand, which marks the mnemonic and takes no width. A text of 40
  // pixels gives the minimum of 72, one of 60 gives 84.
  const int button_width = std::max(72, button_face.text_width("Schlie\xDF" "en") + 24);
  const HWND button = add(help, "button", close_text, close_id,
                          WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
  move(button, 6, button_top, button_width, button_height);
  add(help, "static", "", title_id, text_style);
  add(help, "static", "", rule_id, WS_CHILD | WS_VISIBLE | SS_BLACKRECT);
  // WS_CLIPCHILDREN keeps the pane's white from being painted over the text control inside it.
  const HWND pane = add(help, "static", "", pane_id,
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | SS_WHITERECT);
  const HWND text = add(pane, "static", "", text_id, text_style);
  const HFONT font = user.gdi().create_font(text_font_face, text_font_points);
  SendMessage(text, WM_SETFONT, font.value(), 0);
}

// Sent, not posted: DefWindowProc destroys the window on WM_CLOSE, so the handle may be dead when
// this returns and callers must not use it afterwards.
void close(HWND help) { SendMessage(help, WM_CLOSE, 0, 0); }

HWND open_help_window(User& user) {
  // The window is searched for by its class each time, so no stored handle can go stale. One that
  // is being destroyed does not count, and a new topic then gets a new window.
  for (HWND top : user.top_level_windows()) {
    const Window* w = user.window(top);
    if (w != nullptr && !w->destroying && w->window_class != nullptr &&
        w->window_class->name == help_window_class_name)
      return top;
  }
  return nullptr;
}

}  // namespace

LRESULT help_window_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                              LPARAM lParam) {
  User& user = manager.user();
  switch (message) {
    case WM_CREATE:
      make_children(user, hwnd);
      return 0;
    case WM_DESTROY: {
      // The text font goes with the window; its control is destroyed next, unpainted.
      const HWND text = text_control(hwnd);
      if (const HFONT font = HFONT(WORD(SendMessage(text, WM_GETFONT, 0, 0)))) {
        SendMessage(text, WM_SETFONT, 0, 0);
        DeleteObject(font);
      }
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd, &client);
      const HDC dc = HDC(wParam);
      look::fill(user.gdi(), dc, client, look::window_face);
      // The bar goes over the background in rows 0 to 29 and its line in row 30, hence the
      // bar_height + 1 from which the title and the rule are placed.
      look::fill(user.gdi(), dc, RECT{0, 0, client.right, bar_height}, look::button_face);
      look::fill(user.gdi(), dc, RECT{0, bar_height, client.right, bar_height + 1}, look::frame);
      return 1;
    }
    case WM_COMMAND:
      // Posted: the button that notifies is still inside its own message.
      if (wParam == WPARAM(close_id)) PostMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_KEYDOWN:
      // GetKeyState is negative while a key is down, so Ctrl+Escape does not close the window.
      if (wParam == VK_ESCAPE && GetKeyState(VK_CONTROL) >= 0) {
        close(hwnd);
        return 0;
      }
      if (scroll_key(user, hwnd, wParam)) return 0;
      break;
    case WM_SYSCHAR:
      // Alt+S, the button's mnemonic.
      if (wParam == 's' || wParam == 'S') {
        close(hwnd);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The order matters: the texts must be in the controls before measure can find the height, and the
// window must have its size before place_children reads the client area.
bool show_help_topic(User& user, std::string_view caption, const HelpTopic& topic) {
  HWND help = open_help_window(user);
  if (!help) {
    // Created without WS_VISIBLE, so the provisional size is not seen; it only has to exist for
    // the frame to be measured.
    help = CreateWindowEx(0, help_window_class_name, "", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                          0, 0, preferred_width, 200, nullptr, nullptr, HINSTANCE(), 0);
    if (!help) return false;
  }
  SetWindowText(help, std::string(caption).c_str());
  SetWindowText(GetDlgItem(help, title_id), topic.title.c_str());
  SetWindowText(text_control(help), topic.text.c_str());

  // The frame around the client area, as this window's style makes it.
  RECT outer, client;
  GetWindowRect(help, &outer);
  GetClientRect(help, &client);
  const int frame_x = (outer.right - outer.left) - client.right;
  const int frame_y = (outer.bottom - outer.top) - client.bottom;
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  // On a screen 640 wide with a frame of 2 there is room for 622, so 400 is taken; on one 320 wide
  // it is 320 - 16 - 2 = 302.
  const int width = std::min(preferred_width, std::max(1, screen_width - 2 * screen_gap - frame_x));
  const int wanted = measure(user, help, width).content_height;
  // What does not fit is left to scrolling: with a screen height of 480 and a frame of 22, at most
  // 442 client pixels are used.
  const int height = std::min(wanted, std::max(1, screen_height - 2 * screen_gap - frame_y));
  // At the right of the screen, as Windows 3.1 opens its help.
  const int outer_width = width + frame_x;
  const int outer_height = height + frame_y;
  move(help, std::max(0, screen_width - outer_width - screen_gap),
       std::max(0, std::min(screen_gap, screen_height - outer_height)), outer_width, outer_height);
  // Scroll 0 also puts a reused window back to the start of its new topic.
  place_children(user, help, 0);
  InvalidateRect(help, nullptr, TRUE);
  ShowWindow(help, SW_SHOWNORMAL);
  SetActiveWindow(help);
  // Showing and activating send messages whose handlers can destroy the window, so its existence
  // is checked last.
  return IsWindow(help) != 0;
}

void close_help_window(User& user) {
  if (const HWND help = open_help_window(user)) close(help);
}

}  // namespace win::user
