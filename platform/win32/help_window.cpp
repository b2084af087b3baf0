/*
 * Shows one topic of a help file, held as a resource of the program, in a single window whose
 * state is `help`. show_help finds the topic, makes the window if none is open, stores the texts
 * and then places and shows it. Painting, scrolling and placing take their positions from
 * layout(), computed anew, so that no stored position can go stale when the width or the text
 * changes. Closing ends in WM_NCDESTROY, which frees the fonts and empties `help`; the next
 * show_help then starts over.
 */
#include "platform/win32/help_window.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/user/help_file.h"
#include "platform/win32/native.h"
#include "platform/win32/wide_text.h"

namespace win32 {

namespace {

constexpr const wchar_t* help_class_name = L"SpiegelflugHelp";
// The caption of a help file that names none, as over our platform.
constexpr const char* default_caption = "Hilfe";
constexpr const wchar_t* close_text = L"&Schlie\u00DFen";
constexpr int close_button_id = 1;
// The client width, in multiples of the text's line height.
constexpr int width_in_lines = 32;
constexpr int wheel_lines = 3;
constexpr DWORD window_style = WS_OVERLAPPEDWINDOW | WS_VSCROLL;

// The fonts are owned here and deleted by forget_window; the button goes with its parent window. A
// null `window` means that no help is open.
struct HelpWindow {
  HWND window = nullptr;
  HWND button = nullptr;
  HFONT font = nullptr;
  HFONT bold = nullptr;
  int line = 16;  // height of a text line, pixels
  std::wstring title;
  std::wstring text;
  int scroll = 0;  // pixels of the text scrolled out at the top
};

HelpWindow help;

// Where things stand in the client area, for its width.
struct Layout {
  RECT button;
  RECT title;
  int rule = 0;  // y of the rule under the title
  RECT text;     // the visible part of the text
  int text_height = 0;
};

int margin() { return help.line / 2; }

// The height of `text` when wrapped to `width`. DT_CALCRECT measures without drawing; the other
// flags must equal those in paint(), or the lines would wrap differently from what was measured.
int text_extent(HDC dc, HFONT font, const std::wstring& text, int width) {
  RECT r{0, 0, width, 0};
  HGDIOBJ old = SelectObject(dc, font);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  return r.bottom;
}

// Stacks button, title, rule and text from the top. With a line of 16 the margin is 8, the button
// spans y 8 to 36 and the title starts at 52; a title 16 high puts the rule at 76 and the text at
// 84. The text's bottom never lies above its top, so a low window gives a visible height of 0, not
// a negative one.
Layout layout(HDC dc, const RECT& client) {
  const int m = margin();
  Layout l;
  SIZE label{};
  HGDIOBJ old = SelectObject(dc, help.font);
  // Skips the "&", which marks the mnemonic and takes no room in the label.
  GetTextExtentPoint32W(dc, close_text + 1, static_cast<int>(wcslen(close_text + 1)), &label);
  SelectObject(dc, old);
  l.button = {m, m, m + label.cx + 2 * help.line, m + help.line * 7 / 4};
  const int inner = std::max(1, static_cast<int>(client.right) - 2 * m);
  const int title_top = l.button.bottom + 2 * m;
  l.title = {m, title_top, m + inner, title_top + text_extent(dc, help.bold, help.title, inner)};
  l.rule = l.title.bottom + m;
  l.text = {m, l.rule + m, m + inner, std::max(l.rule + m, static_cast<int>(client.bottom) - m)};
  l.text_height = text_extent(dc, help.font, help.text, inner);
  return l;
}

Layout current_layout() {
  RECT client;
  GetClientRect(help.window, &client);
  HDC dc = GetDC(help.window);
  const Layout l = layout(dc, client);
  ReleaseDC(help.window, dc);
  return l;
}

// A text 500 high in a visible part of 300 can scroll by 200; one that fits cannot scroll.
int max_scroll(const Layout& l) {
  return std::max(0, l.text_height - static_cast<int>(l.text.bottom - l.text.top));
}

void update_scroll_bar() {
  const Layout l = current_layout();
  // A larger window or a shorter text may have lowered the limit since the offset was set.
  help.scroll = std::clamp(help.scroll, 0, max_scroll(l));
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The range includes nMax, hence the 1 less. With 500 and a page of 300 the thumb stops at 499 -
  // 300 + 1 = 200, the same limit as max_scroll.
  info.nMax = std::max(0, l.text_height - 1);
  info.nPage = static_cast<UINT>(l.text.bottom - l.text.top);
  info.nPos = help.scroll;
  SetScrollInfo(help.window, SB_VERT, &info, TRUE);
}

void scroll_to(int position) {
  // Callers may pass positions beyond either end; the clamp stops them there.
  help.scroll = std::clamp(position, 0, max_scroll(current_layout()));
  update_scroll_bar();
  InvalidateRect(help.window, nullptr, TRUE);
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const Layout l = layout(dc, client);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT title = l.title;
  HGDIOBJ old = SelectObject(dc, help.bold);
  DrawTextW(dc, help.title.c_str(), static_cast<int>(help.title.size()), &title,
            DT_WORDBREAK | DT_NOPREFIX);
  RECT rule{0, l.rule, client.right, l.rule + 1};
  FillRect(dc, &rule, GetSysColorBrush(COLOR_WINDOWTEXT));
  SelectObject(dc, help.font);
  const int saved = SaveDC(dc);
  // The text is drawn whole, shifted up by the scroll offset. Without the clip its scrolled-out
  // lines would run over the title and the button.
  IntersectClipRect(dc, l.text.left, l.text.top, l.text.right, l.text.bottom);
  RECT text{l.text.left, l.text.top - help.scroll, l.text.right,
            l.text.top - help.scroll + l.text_height};
  DrawTextW(dc, help.text.c_str(), static_cast<int>(help.text.size()), &text,
            DT_WORDBREAK | DT_NOPREFIX);
  // Takes the clip away again; the DC's first font goes back after it.
  RestoreDC(dc, saved);
  SelectObject(dc, old);
  EndPaint(window, &ps);
}

bool key_scrolls(WPARAM key) {
  const Layout l = current_layout();
  // A page keeps one line of the old view in sight: 300 visible with a line of 16 moves by 284. In
  // a very low window it still moves by a line.
  const int page = std::max(help.line, static_cast<int>(l.text.bottom - l.text.top) - help.line);
  switch (key) {
    case VK_UP: scroll_to(help.scroll - help.line); return true;
    case VK_DOWN: scroll_to(help.scroll + help.line); return true;
    case VK_PRIOR: scroll_to(help.scroll - page); return true;
    case VK_NEXT: scroll_to(help.scroll + page); return true;
    case VK_HOME: scroll_to(0); return true;
    case VK_END: scroll_to(max_scroll(l)); return true;
    default: return false;
  }
}

void scroll_bar_moved(WPARAM request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(help.window, SB_VERT, &info);
  switch (LOWORD(request)) {
    case SB_LINEUP: key_scrolls(VK_UP); break;
    case SB_LINEDOWN: key_scrolls(VK_DOWN); break;
    case SB_PAGEUP: key_scrolls(VK_PRIOR); break;
    case SB_PAGEDOWN: key_scrolls(VK_NEXT); break;
    case SB_TOP: key_scrolls(VK_HOME); break;
    case SB_BOTTOM: key_scrolls(VK_END); break;
    case SB_THUMBTRACK:
    // nTrackPos has 32 bits, while the position in the message's high word has 16 and would wrap
    // in a long text.
    case SB_THUMBPOSITION: scroll_to(info.nTrackPos); break;
    default: break;
  }
}

// The fonts go with the window (its button uses one of them until it is destroyed).
void forget_window() {
  // Either font may be null, since make_window also comes here after a failure halfway.
  if (help.font != nullptr) DeleteObject(help.font);
  if (help.bold != nullptr) DeleteObject(help.bold);
  help = {};
}

LRESULT CALLBACK help_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area
    case WM_SIZE:
      // The button is made last, so its handle tells that `help.window` and the fonts are set. A
      // WM_SIZE sent while the window is still being created finds none.
      if (help.button != nullptr) {
        update_scroll_bar();
        InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    case WM_ACTIVATE:
      // The keys go to the window itself, not to its button.
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(window);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        DestroyWindow(window);
        // WM_NCDESTROY has run inside DestroyWindow, so `help` is already empty here.
        return 0;
      }
      if (key_scrolls(wParam)) return 0;
      break;
    case WM_SYSCHAR:
      // Alt+S, the button's mnemonic.
      if (wParam == 's' || wParam == 'S') {
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:
      // A full notch forward (120) with a line of 16 moves up 120 * 3 * 16 / 120 = 48 pixels.
      // Multiplying first keeps the small steps of fine wheels: a delta of 30 still gives 12.
      scroll_to(help.scroll -
                GET_WHEEL_DELTA_WPARAM(wParam) * wheel_lines * help.line / WHEEL_DELTA);
      return 0;
    case WM_VSCROLL:
      scroll_bar_moved(wParam);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == close_button_id) {
        DestroyWindow(window);
        return 0;
      }
      break;
    case WM_NCDESTROY:
      forget_window();
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// May fail with one font made; the caller then frees it through forget_window.
bool make_fonts() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
  help.font = CreateFontIndirectW(&metrics.lfMessageFont);
  LOGFONTW bold = metrics.lfMessageFont;
  bold.lfWeight = FW_BOLD;
  help.bold = CreateFontIndirectW(&bold);
  if (help.font == nullptr || help.bold == nullptr) return false;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, help.font);
  TEXTMETRICW text{};
  GetTextMetricsW(dc, &text);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  help.line = std::max(1, static_cast<int>(text.tmHeight + text.tmExternalLeading));
  return true;
}

bool make_window() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW c{};
  c.lpfnWndProc = help_procedure;
  c.hInstance = instance;
  c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  c.lpszClassName = help_class_name;
  WNDCLASSW known{};
  // The class outlives the window, so a second opening finds it registered.
  if (!GetClassInfoW(instance, help_class_name, &known) && RegisterClassW(&c) == 0) return false;
  // The fonts come before the window, because the button's size is measured with them.
  if (!make_fonts()) {
    forget_window();
    return false;
  }
  help.window = CreateWindowExW(0, help_class_name, L"", window_style, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                instance, nullptr);
  if (help.window == nullptr) {
    forget_window();
    return false;
  }
  // The button's rectangle depends on the font and the label, not on the client size, so it is set
  // once and WM_SIZE leaves it alone.
  const Layout l = current_layout();
  help.button = CreateWindowExW(0, L"BUTTON", close_text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                l.button.left, l.button.top, l.button.right - l.button.left,
                                l.button.bottom - l.button.top, help.window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(close_button_id)),
                                instance, nullptr);
  SendMessageW(help.button, WM_SETFONT, reinterpret_cast<WPARAM>(help.font), FALSE);
  return true;
}

// At the right of the primary monitor's work area, as high as the text needs.
void place() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, window_style, FALSE, 0);
  // AdjustWindowRectEx leaves the scroll bar out of its sum even with WS_VSCROLL, so its width is
  // added.
  const int frame_width = frame.right - frame.left + GetSystemMetrics(SM_CXVSCROLL);
  const int frame_height = frame.bottom - frame.top;
  const int width = std::min(width_in_lines * help.line + frame_width,
                             static_cast<int>(work.right - work.left));
  // The height is not known yet and may be 0: the text's top and full height follow from the width
  // alone.
  RECT client{0, 0, width - frame_width, 0};
  HDC dc = GetDC(help.window);
  const Layout l = layout(dc, client);
  ReleaseDC(help.window, dc);
  // Where the work area is too low for the whole text, the rest is reached by scrolling.
  const int height = std::min(static_cast<int>(l.text.top) + l.text_height + margin() +
                                  frame_height,
                              static_cast<int>(work.bottom - work.top));
  SetWindowPos(help.window, HWND_TOP, work.right - width, work.top, width, height,
               SWP_NOACTIVATE);
}

std::optional<std::string> help_resource(std::string_view file_name) {
  // Accepts a bare name; one with a path or drive separator finds nothing.
  if (file_name.empty() || file_name.find_first_of("/\\:") != std::string_view::npos) {
    return std::nullopt;
  }
  const HMODULE module = GetModuleHandleW(nullptr);
  const std::string name(file_name);
  HRSRC found = FindResourceA(module, name.c_str(), MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  // Copied by the resource's size, since its bytes need not end in a zero.
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

}  // namespace

// Returns false when the file, the topic or the window cannot be had. An unknown topic leaves a
// window that is already open as it was.
bool show_help(std::string_view file_name, unsigned long context) {
  const std::optional<std::string> bytes = help_resource(file_name);
  if (!bytes) return false;
  const win::user::HelpFile file = win::user::parse_help_file(*bytes);
  const auto topic = file.topics.find(static_cast<std::uint32_t>(context));
  if (topic == file.topics.end()) return false;
  if (help.window == nullptr && !make_window()) return false;
  SetWindowTextW(help.window,
                 from_windows_1252(file.title.empty() ? default_caption : file.title).c_str());
  // The texts must be set before place(), which measures them, and the offset before
  // update_scroll_bar().
  help.title = from_windows_1252(topic->second.title);
  // DrawTextW breaks lines at LF as it does at CR LF.
  help.text = from_windows_1252(topic->second.text);
  help.scroll = 0;
  place();
  update_scroll_bar();
  InvalidateRect(help.window, nullptr, TRUE);
  ShowWindow(help.window, SW_SHOW);
  SetForegroundWindow(help.window);
  return true;
}

void close_help() {
  // WM_NCDESTROY sets `help.window` back to null, so a second call does nothing.
  if (help.window != nullptr) DestroyWindow(help.window);
}

}  // namespace win32
