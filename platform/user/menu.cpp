// The system menu: GetSystemMenu, EnableMenuItem, and track_system_menu, which opens
// the popup under the system-menu box and runs its modal loop (MSGF_MENU).
//
// Each window gets its own copy of the system menu the first time a program asks for
// it; reverting drops the copy, so the window shows the default again, as in Windows.
#include <algorithm>

#include "platform/kernel/ansi.h"
#include "platform/user/control_paint.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/geometry.h"
#include "platform/user/nonclient.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

constexpr int text_left = 16;     // pixels before an item's text: room for a check mark
// Used whole between the label and the accelerator when the width is measured, and halved as the
// free space at the right edge.
constexpr int accelerator_gap = 16;
constexpr int item_padding = 4;   // pixels above and below a line of text

// The items of a German Windows 3.1 system menu. A dialog's keeps only Move, Close and
// Switch To.
Menu default_menu(DialogManager& manager, HWND hwnd) {
  const bool dialog = manager.dialog(hwnd) != nullptr;
  Menu menu;
  // Restore starts grayed, so choosable() refuses it until a program enables it in its own copy
  // through enable_menu_item.
  if (!dialog) menu.items.push_back({SC_RESTORE, "&Wiederherstellen", MF_GRAYED});
  menu.items.push_back({SC_MOVE, "&Verschieben", MF_ENABLED});
  if (!dialog) {
    // The literal is split after \xDF because a hex escape takes every hex digit that follows, and
    // the "e" would become part of it.
    menu.items.push_back({SC_SIZE, "&Gr\xF6\xDF" "e \xE4ndern", MF_ENABLED});
    menu.items.push_back({SC_MINIMIZE, "Mi&nimieren", MF_ENABLED});
    menu.items.push_back({SC_MAXIMIZE, "Ma&ximieren", MF_ENABLED});
    // Command 0 marks a separator; measuring, painting, hit testing and selection all go by it.
    menu.items.push_back({0, "", MF_ENABLED});
  }
  menu.items.push_back({SC_CLOSE, "&Schlie\xDF" "en\tAlt+F4", MF_ENABLED});
  menu.items.push_back({0, "", MF_ENABLED});
  menu.items.push_back({SC_TASKLIST, "&Wechseln zu...\tStrg+Esc", MF_ENABLED});
  return menu;
}

// Handles count from 1, so handle 1 is menus[0] and 0 stays the null menu. The slot of a reverted
// copy is empty and gives nullptr like an unknown handle. The result points into the slot and must
// not be kept once that slot is reset.
Menu* menu_of(DialogManager& manager, HMENU handle) {
  auto& menus = manager.menus;
  if (!handle || handle.value() > menus.size()) return nullptr;
  auto& slot = menus[handle.value() - 1u];
  return slot ? &*slot : nullptr;
}

// The state must be exactly MF_ENABLED, so a grayed item and a disabled one are both refused, as
// are separators.
bool choosable(const MenuItem& item) { return item.command != 0 && item.state == MF_ENABLED; }

// Walks the rows from y = 1, adding each height. With 20-pixel items in the full default menu,
// five items fill 1 to 100 and the separator 101 to 108, so y = 105 gives index 5. Separators are
// returned too, so callers must check the command; -1 means no row.
int item_at(const TrackedMenu& tracked, int y) {
  int top = 1;
  for (std::size_t i = 0; i < tracked.menu.items.size(); ++i) {
    const int h = tracked.menu.items[i].command == 0 ? tracked.separator_height : tracked.item_height;
    if (y >= top && y < top + h) return int(i);
    top += h;
  }
  return -1;
}

// With nothing selected, down starts at the first item and up at the last. Adding n keeps the
// remainder from going negative: among nine items, up from 0 gives (0 - 1 + 9) % 9 = 8. Separators
// are stepped over, but grayed items can be selected. Counting the tries ends the search in a menu
// that has only separators.
void step_selection(TrackedMenu& tracked, int direction) {
  const int n = int(tracked.menu.items.size());
  int i = tracked.selected;
  for (int tries = 0; tries < n; ++tries) {
    i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
    if (tracked.menu.items[std::size_t(i)].command != 0) break;
  }
  tracked.selected = i;
  InvalidateRect(tracked.popup, nullptr, FALSE);
}

void paint_menu(DialogManager& manager, HWND hwnd) {
  gdi::Gdi& g = manager.user().gdi();
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  look::fill(g, dc, r, look::window_face);
  const std::optional<TrackedMenu>& tracked = manager.tracked_menu;
  // Only the popup being tracked has items to draw; otherwise just the background is painted.
  if (tracked && tracked->popup == hwnd) {
    gdi::FontFace& face = face_of(g, nullptr);
    int top = 1;
    for (std::size_t i = 0; i < tracked->menu.items.size(); ++i) {
      const MenuItem& item = tracked->menu.items[i];
      if (item.command == 0) {
        const int middle = top + tracked->separator_height / 2;
        look::fill(g, dc, RECT{0, clamp16(middle), r.right, clamp16(middle + 1)}, look::frame);
        top += tracked->separator_height;
        continue;
      }
      const RECT row{1, clamp16(top), clamp16(r.right - 1), clamp16(top + tracked->item_height)};
      const bool selected = int(i) == tracked->selected;
      if (selected) look::fill(g, dc, row, look::highlight);
      // Gray wins over the highlight: a selected grayed item gets the bar but keeps its gray text.
      const std::uint32_t ink = item.state != MF_ENABLED ? look::grey_text
                                : selected               ? look::highlight_text
                                                         : look::text;
      const std::size_t tab = item.text.find('\t');
      // Without a tab, find gives npos and the label is the whole text.
      const std::string label = item.text.substr(0, tab);
      look::text_box(g, dc, face, label, RECT{text_left, row.top, row.right, row.bottom},
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE, ink);
      if (tab != std::string::npos) {
        const std::string accelerator = item.text.substr(tab + 1);
        // The accelerator is placed by its own width so that it ends 8 pixels before the row's
        // right edge.
        const int width = face.text_width(accelerator);
        look::text_box(g, dc, face, accelerator,
                       RECT{clamp16(row.right - accelerator_gap / 2 - width), row.top, row.right, row.bottom},
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, ink);
      }
      top += tracked->item_height;
    }
  }
  EndPaint(hwnd, &ps);
}

// Runs the popup until an item is chosen (its command) or the menu is closed (0).
WPARAM run_menu_loop(DialogManager& manager) {
  for (;;) {
    std::optional<TrackedMenu>& tracked = manager.tracked_menu;
    // Tested on every turn, because a message dispatched on the last one may have destroyed the
    // popup.
    if (!tracked || !IsWindow(tracked->popup)) return 0;
    MSG m;
    if (!GetMessage(&m, nullptr, 0, 0)) {
      // GetMessage has used up the WM_QUIT, so it is posted again for the loop outside this one to
      // end as well.
      PostQuitMessage(std::int16_t(m.wParam));
      return 0;
    }
    if (manager.user().call_message_filter(MSGF_MENU, m)) continue;
    // The filter hook may have run the program's code, so the menu is looked up again before its
    // items are used.
    std::optional<TrackedMenu>& open = manager.tracked_menu;
    if (!open) return 0;
    // A result of 0 covers no row, a separator and an item that is not enabled; the callers then
    // keep the menu open.
    const auto chosen = [&](int index) -> WPARAM {
      if (index < 0) return 0;
      const MenuItem& item = open->menu.items[std::size_t(index)];
      return choosable(item) ? item.command : 0;
    };
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (m.wParam == VK_UP) step_selection(*open, -1);
        else if (m.wParam == VK_DOWN) step_selection(*open, 1);
        else if (m.wParam == VK_ESCAPE || m.wParam == VK_MENU) return 0;
        else if (m.wParam == VK_RETURN) {
          if (const WPARAM command = chosen(open->selected)) return command;
        } else {
          TranslateMessage(&m);  // letters become WM_CHAR / WM_SYSCHAR
        }
        break;
      case WM_CHAR:
      case WM_SYSCHAR:
        // An item that cannot be chosen does not end the search, so a later one with the same
        // letter still gets its chance. Case is ignored.
        for (std::size_t i = 0; i < open->menu.items.size(); ++i) {
          const char mnemonic = gdi::mnemonic_of(open->menu.items[i].text);
          if (mnemonic != 0 && ansi::to_upper(mnemonic) == ansi::to_upper(char(m.wParam)))
            if (const WPARAM command = chosen(int(i))) return command;
        }
        break;
      case WM_MOUSEMOVE:
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_NCMOUSEMOVE:
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONUP: {
        // Menus read the mouse in screen pixels, whatever window lies under it.
        RECT popup;
        GetWindowRect(open->popup, &popup);
        const bool inside = rect_contains(popup, m.pt);
        const int index = inside ? item_at(*open, m.pt.y - popup.top) : -1;
        // A press outside closes the menu; a press inside does nothing yet, since the release
        // makes the choice. A release outside has index -1 and leaves the menu open.
        if (m.message == WM_LBUTTONDOWN || m.message == WM_NCLBUTTONDOWN) {
          if (!inside) return 0;
        } else if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
          // Leaving the popup clears the selection, while passing over a separator keeps the old
          // one. An unchanged row causes no repaint.
          if (const WPARAM command = chosen(index)) return command;
        } else if (index != open->selected && (index < 0 || open->menu.items[std::size_t(index)].command != 0)) {
          open->selected = index;
          InvalidateRect(open->popup, nullptr, FALSE);
        }
        break;
      }
      default:
        TranslateMessage(&m);
        DispatchMessage(&m);
        break;
    }
  }
}

}  // namespace

LRESULT menu_procedure(DialogManager& manager, HWND hwnd, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  if (message == WM_PAINT) {
    paint_menu(manager, hwnd);
    return 0;
  }
  // Claims the erasing as done, because paint_menu fills the whole client area itself.
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void track_system_menu(DialogManager& manager, HWND hwnd) {
  gdi::Gdi& g = manager.user().gdi();
  if (manager.tracked_menu) return;  // one menu at a time
  const Window* w = manager.user().window(hwnd);
  if (w == nullptr) return;
  const RECT box = system_menu_box_of(w->rect, w->style, w->ex_style);
  TrackedMenu tracked;
  const Menu* own = w->system_menu ? menu_of(manager, w->system_menu) : nullptr;
  tracked.menu = own != nullptr ? *own : default_menu(manager, hwnd);
  gdi::FontFace& face = face_of(g, nullptr);
  tracked.item_height = face.metrics().height + item_padding;
  tracked.separator_height = item_padding * 2;
  // A label 60 wide with an accelerator 40 wide needs 16 + 60 + 16 + 40 + 8 = 140 pixels. The
  // height starts at 2 and grows by the same row heights that item_at and paint_menu step through.
  int width = 0, height = 2;
  for (const MenuItem& item : tracked.menu.items) {
    const std::size_t tab = item.text.find('\t');
    int needed = text_left + gdi::layout_text(face, item.text.substr(0, tab), DT_SINGLELINE, 0).width;
    if (tab != std::string::npos) needed += accelerator_gap + face.text_width(item.text.substr(tab + 1));
    width = std::max(width, needed + accelerator_gap / 2);
    height += item.command == 0 ? tracked.separator_height : tracked.item_height;
  }
  // The window's procedure runs here and may destroy the window, so w must not be used from this
  // point on.
  SendMessage(hwnd, WM_INITMENU, 0, 0);
  const HWND popup = CreateWindowEx(WS_EX_TOPMOST, menu_class_name, "", WS_POPUP | WS_BORDER,
                                    box.left, box.bottom, clamp16(width + 2), clamp16(height),
                                    hwnd, nullptr, nullptr, 0);
  if (!popup) return;
  tracked.popup = popup;
  tracked.selected = 0;
  // Set before the popup is shown, because paint_menu draws items only for the window recorded
  // here.
  manager.tracked_menu = std::move(tracked);
  ShowWindow(popup, SW_SHOWNA);
  // Closes the menu however the loop ends. The record goes first, so nothing finds a tracked menu
  // whose popup is being destroyed; the popup may already be gone.
  struct Closer {
    DialogManager& manager;
    HWND popup;
    ~Closer() {
      manager.tracked_menu.reset();
      if (IsWindow(popup)) DestroyWindow(popup);
    }
  };
  WPARAM command = 0;
  {
    const Closer closer{manager, popup};
    command = run_menu_loop(manager);
  }
  // The block above has closed the popup by now. The command is posted rather than sent, so it
  // runs from the queue after this function is done, and only if the window outlived the loop.
  if (command != 0 && IsWindow(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, command, 0);
}

}  // namespace win::user

namespace win {

// Reverting empties the slot, clears the window's handle and returns null, even if there was no
// copy. Otherwise the window's existing copy is returned, or a default menu is stored for it under
// a new handle.
HMENU user::system_menu(user::DialogManager& manager, HWND window, BOOL revert) {
  user::Window* w = manager.user().window(window);
  if (revert != 0) {
    if (w != nullptr && w->system_menu) {
      manager.menus[w->system_menu.value() - 1u].reset();
      w->system_menu = {};
    }
    return nullptr;
  }
  if (w == nullptr) return nullptr;
  if (w->system_menu) return w->system_menu;
  // The slot of a reverted copy is used again: a program that opens and closes dialogs
  // all night must not run through the 16-bit handles, whose wrap would hand out the
  // null menu and then menus that are gone.
  auto& menus = manager.menus;
  // With handles 1 to 3 given out and 2 reverted, the next copy gets handle 2 again.
  auto slot = std::find_if(menus.begin(), menus.end(),
                           [](const std::optional<user::Menu>& m) { return !m.has_value(); });
  if (slot == menus.end()) {
    if (menus.size() >= 0xFFFF) return nullptr;  // out of menu handles, as in Windows
    // Growing the container can invalidate iterators, so slot is taken from the result of emplace.
    slot = menus.emplace(menus.end());
  }
  *slot = user::default_menu(manager, window);
  const HMENU menu(WORD(slot - menus.begin() + 1));
  w->system_menu = menu;
  return menu;
}

// Returns the item's previous state, or -1 if the menu or the item is not found.
BOOL user::enable_menu_item(user::DialogManager& manager, HMENU menu, UINT item, UINT flags) {
  user::Menu* m = user::menu_of(manager, menu);
  if (m == nullptr) return -1;
  user::MenuItem* target = nullptr;
  // Positions count from 0 and include separators. A search by command leaves separators out, and
  // the last match wins.
  if ((flags & MF_BYPOSITION) != 0) {
    if (item < m->items.size()) target = &m->items[item];
  } else {
    for (user::MenuItem& candidate : m->items)
      if (candidate.command != 0 && candidate.command == item) target = &candidate;
  }
  if (target == nullptr) return -1;
  const UINT previous = target->state;
  // Only these two bits are stored; MF_BYPOSITION must not stay in the state, or choosable() would
  // refuse an enabled item.
  target->state = flags & (MF_GRAYED | MF_DISABLED);
  return BOOL(previous);
}

}  // namespace win
