// The dialog manager's state: dialog records, the controls' own state, icons, system
// menus and the last message box, for the files of user/ named dialog*, defdlg*,
// static*, edit*, button*, messagebox*, sysmenu*, icon*, control*, menu.cpp and
// nonclient_paint.cpp.
//
// Contract: one DialogManager per platform, made by User::install_system_classes and
// reached through dialog_manager(). Records are keyed by window handle value and
// erased at WM_NCDESTROY; the destructor touches nothing of the platform. Tests read
// it through the inspection accessors at the end. Typed text of edit controls lives in
// WipedText, which overwrites every copy it leaves behind.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/platform.h"
#include "platform/user/user.h"
#include "platform/win.h"

namespace win::user {

// Text of an edit control. It never leaves a copy of its characters in freed memory:
// growing moves the text into a new buffer and wipes the old one, and clearing or
// destroying wipes it.
class WipedText {
 public:
  WipedText() = default;
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;
  WipedText(WipedText&& other) noexcept : bytes_(std::move(other.bytes_)) {}
  WipedText& operator=(WipedText&&) = delete;
  ~WipedText() { wipe(); }

  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  char operator[](std::size_t i) const { return bytes_[i]; }
  std::string_view view() const { return {bytes_.data(), bytes_.size()}; }
  void insert(std::size_t at, std::string_view text);
  void erase(std::size_t at, std::size_t count);
  void assign(std::string_view text) {
    wipe();
    insert(0, text);
  }
  void wipe();

 private:
  std::vector<char> bytes_;
};

struct DialogData {
  DLGPROC procedure = nullptr;
  HFONT font;              // the dialog font (DS_SETFONT), deleted with the dialog
  int base_x = 0;          // dialog base units, pixels per 4 horizontal dialog units
  int base_y = 0;          // pixels per 8 vertical dialog units
  std::vector<HWND> items;  // the controls in template order: the tab order
  HWND saved_focus;        // the control to give the focus back to on activation
  WORD default_id = 0;     // DM_SETDEFID; 0 when none
  bool ended = false;
  std::int16_t result = 0;
};

struct EditState {
  WipedText text;
  int limit = 30000;   // EM_LIMITTEXT's default in Windows 3.1
  int caret = 0;       // where typing goes; one end of the selection
  int anchor = 0;      // the other end of the selection
  bool modified = false;
  HFONT font;
};

struct ButtonState {
  UINT check = 0;
  bool pressed = false;   // drawn pushed in (mouse held over it, or Space held)
  bool tracking = false;  // the mouse went down on it and has not come up yet
  HFONT font;
};

struct StaticState {
  HICON icon;
  HFONT font;
};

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

  DialogData* dialog(HWND hwnd);
  EditState* edit(HWND hwnd);
  ButtonState* button(HWND hwnd);
  StaticState* static_control(HWND hwnd);

  std::map<WORD, DialogData> dialogs;
  std::map<WORD, EditState> edits;
  std::map<WORD, ButtonState> buttons;
  std::map<WORD, StaticState> statics;

  std::vector<IconPicture> icons;            // HICON n is icons[n - 1]
  std::map<std::uintptr_t, HICON> icon_by_source;  // what LoadIcon already made

  std::vector<std::optional<Menu>> menus;    // HMENU n is menus[n - 1]
  std::map<WORD, HMENU> system_menus;        // per-window copies, by window
  std::optional<TrackedMenu> tracked_menu;   // the open popup, while one is open

  // --- Inspection, for tests
  const std::optional<MessageBoxRecord>& last_message_box() const { return last_box_; }
  void record_message_box(MessageBoxRecord record) { last_box_ = std::move(record); }

 private:
  User& user_;
  std::optional<MessageBoxRecord> last_box_;
};

// The dialog manager of the installed platform.
DialogManager& dialog_manager();

// The face of a control's font (WM_SETFONT), or of the system font when it has none.
gdi::FontFace& face_of(HFONT font);

}  // namespace win::user
