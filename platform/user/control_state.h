// The dialog manager's state of one window: a dialog's record, or a control's own state
// (edit field, button, static control).
//
// Contract: plain data that hangs off the window record (Window::dialog, ::edit,
// ::button, ::static_control) and dies with it. The class's procedure makes it at
// WM_NCCREATE (a dialog's record: the dialog manager, as it makes the dialog) and drops
// it at WM_NCDESTROY. Typed text of edit controls lives in WipedText, which overwrites
// every copy it leaves behind.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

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

}  // namespace win::user
