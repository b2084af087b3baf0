// The dialog manager's state: icons, menus, the open popup and the last message box, and
// the way to the state of each dialog and control, which hangs off its window record
// (control_state.h). For the files of user/ named dialog*, defdlg*, static*, edit*,
// button*, messagebox*, icon*, control*, menu.cpp and nonclient_paint.cpp.
//
// Contract: one DialogManager per User, made by User::install_system_classes; the
// dialog-manager files get it from the User that owns it (User::dialogs()), and only the
// bridges (win_dialog.cpp) find it through the current platform. The destructor touches
// nothing of the platform. Tests read it through the inspection accessors at the end.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/platform.h"
#include "platform/user/control_state.h"
#include "platform/user/user.h"
#include "platform/win.h"

namespace win::user {

struct MenuItem {
  WPARAM command = 0;  // 0 for a separator
  std::string text;    // "&" marks the mnemonic; "\t" starts the accelerator text
  UINT state = MF_ENABLED;
};

struct Menu {
  std::vector<MenuItem> items;
};

// The popup of a menu while track_system_menu runs it.
struct TrackedMenu {
  HWND popup;
  Menu menu;
  int selected = -1;  // item index, -1 for none
  int item_height = 0;
  int separator_height = 0;
};

// A 32x32 picture with transparency, as DrawIcon draws it.
struct IconPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
  std::vector<bool> opaque;
};

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type = 0;
};

class DialogManager {
 public:
  explicit DialogManager(User& user) : user_(user) {}
  User& user() { return user_; }

  // The state that hangs off a window record (control_state.h); null when the window
  // is gone or has none of that kind.
  DialogData* dialog(HWND hwnd);
  EditState* edit(HWND hwnd);
  ButtonState* button(HWND hwnd);
  StaticState* static_control(HWND hwnd);

  std::vector<IconPicture> icons;            // HICON n is icons[n - 1]
  std::map<std::uintptr_t, HICON> icon_by_source;  // what LoadIcon already made

  std::vector<std::optional<Menu>> menus;    // HMENU n is menus[n - 1]
  std::optional<TrackedMenu> tracked_menu;   // the open popup, while one is open

  // --- Inspection, for tests
  // The window's own copy of the system menu; null when it has none or is gone.
  HMENU system_menu_of(HWND hwnd) const;
  const std::optional<MessageBoxRecord>& last_message_box() const { return last_box_; }
  void record_message_box(MessageBoxRecord record) { last_box_ = std::move(record); }

 private:
  User& user_;
  std::optional<MessageBoxRecord> last_box_;
};

// The face of a control's font (WM_SETFONT), or of the system font when it has none.
gdi::FontFace& face_of(gdi::Gdi& g, HFONT font);

}  // namespace win::user
