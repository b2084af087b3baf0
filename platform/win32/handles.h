// The 16-bit handles of the saver's face over the handles of Win32.
//
// Contract: every Win32 handle that reaches the saver (windows, device contexts, GDI
// objects, instances, icons, menus) is given a 16-bit number of its kind here, and every
// 16-bit handle the saver passes in is turned back. A window passes through a message
// word (the control of WM_COMMAND, GWW_HWNDPARENT, WM_NEXTDLGCTL) and must come back as
// itself, which a truncated Win32 handle would not. Numbers are given out on first
// sight and taken back when the object goes (DeleteObject, ReleaseDC); a window's number
// goes with WM_NCDESTROY. One thread, the saver's, uses these tables.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/win32/native.h"

namespace win32 {

class HandleTable {
 public:
  // The number of `native`, made on first sight; 0 for a null handle. Aborts with a
  // diagnostic when all 65535 numbers are in use.
  win::WORD number(void* native);
  // The Win32 handle of `number`; null for 0 and for a number not given out.
  void* native(win::WORD number) const;
  // Takes the number of `native` back, if it has one.
  void forget(void* native);
  bool knows(void* native) const { return numbers_.contains(native); }

 private:
  std::unordered_map<void*, win::WORD> numbers_;
  std::vector<void*> natives_ = {nullptr};  // index: number
  std::vector<win::WORD> free_;
};

HandleTable& windows();
HandleTable& dcs();
HandleTable& gdi_objects();
HandleTable& others();  // instances, icons, cursors, menus: never taken back

inline win::HWND wrap(::HWND h) { return win::HWND(windows().number(h)); }
inline ::HWND native(win::HWND h) { return static_cast<::HWND>(windows().native(h.value())); }
inline win::HDC wrap(::HDC h) { return win::HDC(dcs().number(h)); }
inline ::HDC native(win::HDC h) { return static_cast<::HDC>(dcs().native(h.value())); }
inline win::HGDIOBJ wrap(::HGDIOBJ h) { return win::HGDIOBJ(gdi_objects().number(h)); }
inline ::HGDIOBJ native(win::HGDIOBJ h) { return gdi_objects().native(h.value()); }
inline win::HINSTANCE wrap(::HINSTANCE h) { return win::HINSTANCE(others().number(h)); }
inline ::HINSTANCE native(win::HINSTANCE h) {
  return static_cast<::HINSTANCE>(others().native(h.value()));
}
inline win::HICON wrap(::HICON h) { return win::HICON(others().number(h)); }
inline ::HICON native(win::HICON h) { return static_cast<::HICON>(others().native(h.value())); }
inline win::HMENU wrap(::HMENU h) { return win::HMENU(others().number(h)); }
inline ::HMENU native(win::HMENU h) { return static_cast<::HMENU>(others().native(h.value())); }
inline ::HCURSOR native(win::HCURSOR h) {
  return static_cast<::HCURSOR>(others().native(h.value()));
}
inline win::HCURSOR wrap_cursor(::HCURSOR h) { return win::HCURSOR(others().number(h)); }

}  // namespace win32
