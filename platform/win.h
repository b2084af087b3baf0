// The Windows services of this platform: types, constants, messages and functions with
// their Windows 3.1 names and meanings.
//
// Contract: this is the only header of the platform that the saver's folders include;
// it holds the Windows API alone, so that the same folders compile against the real
// one. The module's data formats are in platform/module_resource.h, the platform's few
// additions to the API in platform/extensions.h (included at the end). Everything here behaves as a 16-bit Windows 3.1
// program expects: WPARAM, UINT and BOOL are 16 bits, LPARAM and LRESULT 32 bits,
// coordinates are signed 16-bit, handles are 16-bit values of distinct types. Texts are
// Windows-1252 bytes. The functions act on the current platform (platform/platform.h),
// which the host or a test installs before the program runs; calling one without an
// installed platform is a programming error and aborts with a diagnostic.
#pragma once

#include <cstddef>
#include <cstdint>

namespace win {

// ---------------------------------------------------------------------------------------
// Basic types

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint16_t;
using WPARAM = std::uint16_t;
using LPARAM = std::int32_t;
using LRESULT = std::int32_t;
using LONG = std::int32_t;
using BOOL = std::int16_t;
using ATOM = std::uint16_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using LPSTR = char*;
using LPCSTR = const char*;

// BOOL is a plain 16-bit integer and not a two-valued type, so a true result may be a number other
// than 1. Test a BOOL for being non-zero and not for equality with TRUE.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// A negative LONG passed here converts modulo 2^32: LOWORD(-1) takes 0xFFFFFFFF and gives 0xFFFF.
// The result is unsigned, so a packed coordinate must be cast to a signed 16-bit type to get its
// sign back.
constexpr WORD LOWORD(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD v) { return static_cast<WORD>(v >> 16); }
// Each half is widened to DWORD first; without that the high word would promote to a signed int
// and a value from 0x8000 up would be shifted into the sign bit. MAKELONG(320, 200) gives
// 0x00C80140, and a high word with its top bit set gives a negative LONG.
constexpr LONG MAKELONG(WORD low, WORD high) {
  return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Red lies in the lowest byte, the reverse of the usual written RRGGBB order: RGB(255, 128, 0) is
// 0x000080FF. The top byte is always 0, so no result can equal CLR_INVALID.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
         (static_cast<COLORREF>(b) << 16);
}

// A 16-bit handle of one kind. Handles of different kinds never convert into each other,
// except the GDI object kinds into HGDIOBJ (as SelectObject and DeleteObject take them).
// (WORD)h and HWND(w) convert explicitly to and from a message parameter.
template <class Kind>
class Handle {
 public:
  // A default handle is null. The records and structures that hold handles rely on this, since
  // they give those members no initial value.
  constexpr Handle() = default;
  // Left implicit so that nullptr can be passed for any handle and compared with one.
  constexpr Handle(std::nullptr_t) {}
  // Explicit, so that a number such as a control id becomes a handle only where the code says so,
  // as in HMENU(id).
  constexpr explicit Handle(WORD value) : value_(value) {}
  constexpr explicit operator WORD() const { return value_; }
  // Being explicit, this works in conditions such as "x->owner ? a : b" but not in arithmetic or
  // as an integer argument. An implicit conversion would let handles of two different kinds be
  // compared as numbers.
  constexpr explicit operator bool() const { return value_ != 0; }
  constexpr WORD value() const { return value_; }
  // Both operands are of the same kind, or convert to it implicitly as nullptr does; comparing an
  // HWND with an HDC does not compile.
  friend constexpr bool operator==(Handle, Handle) = default;

 private:
  WORD value_ = 0;
};

// The kind types are only tags that keep the handle types apart. They are declared and need no
// definition here, because Handle stores no object of its Kind.
struct GdiObjectKind;
using HGDIOBJ = Handle<GdiObjectKind>;

// A GDI object handle of one kind that also passes as an HGDIOBJ.
template <class Kind>
class GdiHandle : public Handle<Kind> {
 public:
  using Handle<Kind>::Handle;
  // The way back from the general type has to be spelled out, as in
  // HBRUSH(GetStockObject(WHITE_BRUSH)). It copies the number and does not check that the object
  // really is of this kind.
  constexpr explicit GdiHandle(HGDIOBJ object) : Handle<Kind>(object.value()) {}
  // The implicit direction: a pen or brush goes straight into SelectObject or DeleteObject. HPEN
  // and HBRUSH still do not convert into each other, since that would need this step and then the
  // explicit constructor.
  constexpr operator HGDIOBJ() const { return HGDIOBJ(this->value()); }
};

using HWND = Handle<struct WindowKind>;
using HDC = Handle<struct DeviceContextKind>;
using HINSTANCE = Handle<struct InstanceKind>;
using HMODULE = HINSTANCE;
using HICON = Handle<struct IconKind>;
using HCURSOR = Handle<struct CursorKind>;
using HMENU = Handle<struct MenuKind>;
using HPEN = GdiHandle<struct PenKind>;
using HBRUSH = GdiHandle<struct BrushKind>;
using HFONT = GdiHandle<struct FontKind>;
using HRGN = GdiHandle<struct RegionKind>;

struct POINT {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};

// Right and bottom are exclusive: User::move_window sets right to left + width, so the width is
// right - left. Compute it in int, because edges at -32768 and 32767 are 65535 apart, more than a
// coordinate can hold. A default rectangle is empty, which is also what
// User::client_rect_on_screen returns for an unknown window.
struct RECT {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};
using LPRECT = RECT*;

struct MSG {
  HWND hwnd;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;  // milliseconds since the run started
  POINT pt;        // cursor position in screen pixels when the message was made
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using HOOKPROC = LRESULT (*)(std::int16_t code, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
using FARPROC = void (*)();

// User::register_class returns 0 for an empty or already registered name, a null procedure or a
// negative count of extra bytes. A null or integer class name is reported as unsupported instead.
// The name is copied, so the caller's string need not outlive the call.
struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  std::int16_t cbClsExtra = 0;
  std::int16_t cbWndExtra = 0;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName = nullptr;
  LPCSTR lpszClassName = nullptr;
};

struct CREATESTRUCT {
  // This is a 32-bit integer, so it can carry a number or a packed handle but not a 64-bit host
  // pointer.
  LPARAM lpCreateParams = 0;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // The order is height, width, y, x, as in Windows, the reverse of CreateWindow's arguments. An
  // initializer list without member names has to follow it.
  std::int16_t cy = 0, cx = 0, y = 0, x = 0;
  // Signed, while the WS_ constants are unsigned: a WS_POPUP window has a negative value here.
  // Testing bits with & still works, since the operand converts back to unsigned, but ordering
  // comparisons would mislead.
  LONG style = 0;
  LPCSTR lpszName = nullptr;
  LPCSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase = FALSE;
  RECT rcPaint;
};

struct LOGBRUSH {
  UINT lbStyle = 0;
  COLORREF lbColor = 0;
  std::int16_t lbHatch = 0;
};

// Integer resource names, as in Windows: a name whose high word is 0 is a number.
inline LPCSTR MAKEINTRESOURCE(WORD id) {
  // The id becomes the numeric value of the pointer, so 32512 gives the address 0x7F00. Such a
  // name must never be read as text; test it with IS_INTRESOURCE first.
  return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
  // All bits above the low 16 have to be zero, also on a host with 64-bit pointers. A null pointer
  // passes this test too, so code that treats a missing name differently must check for null
  // first.
  return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

// ---------------------------------------------------------------------------------------
// Constants

// Messages
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
// User::move_window sends this only when the corner of the client area has moved. The parameter
// holds the new corner, x low and y high, relative to the parent's client area for a child and to
// the screen otherwise.
inline constexpr UINT WM_MOVE = 0x0003;
// User::move_window sends this after WM_MOVE, and only if the client size changed and the window
// outlived WM_MOVE. The low word is the client width and the high word its height, not the size of
// the whole window.
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
// Sent by User::enable_window only on a real change, after the style bit has been switched and,
// when disabling, after the window has lost focus and capture. The procedure therefore already
// sees the new state.
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
// User::show_window sends this before it changes WS_VISIBLE, so the procedure still sees the old
// state. The procedure may destroy the window, which is why the handle is looked up again
// afterwards.
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
// The point in lParam is in screen coordinates. User::mouse_window_at sends this to each candidate
// child while searching for the mouse's target, so an answer should have no side effects that
// depend on a real mouse event.
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
// The non-client mouse messages run in the same order as the client ones, each 0x160 lower:
// WM_MOUSEMOVE 0x0200 against 0x00A0, WM_MBUTTONDBLCLK 0x0209 against 0x00A9. Keep the order if
// code converts one range into the other.
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
// The system key messages lie exactly 4 above WM_KEYDOWN, WM_KEYUP and WM_CHAR, in the same order.
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_USER = 0x0400;

// Control messages (Windows 3.1 numbers them from WM_USER per class)
inline constexpr UINT EM_GETSEL = WM_USER + 0;
inline constexpr UINT EM_SETSEL = WM_USER + 1;
inline constexpr UINT EM_GETMODIFY = WM_USER + 8;
inline constexpr UINT EM_SETMODIFY = WM_USER + 9;
inline constexpr UINT EM_REPLACESEL = WM_USER + 18;
inline constexpr UINT EM_LIMITTEXT = WM_USER + 21;
inline constexpr UINT EM_SETPASSWORDCHAR = WM_USER + 28;
// The numbering starts again for each kind of control, so this equals EM_GETSEL, STM_SETICON and
// DM_GETDEFID. The receiving window's class alone decides the meaning; a message sent to the wrong
// kind of control is taken for another one.
inline constexpr UINT BM_GETCHECK = WM_USER + 0;
inline constexpr UINT BM_SETCHECK = WM_USER + 1;
inline constexpr UINT BM_GETSTATE = WM_USER + 2;
inline constexpr UINT BM_SETSTATE = WM_USER + 3;
inline constexpr UINT BM_SETSTYLE = WM_USER + 4;
inline constexpr UINT STM_SETICON = WM_USER + 0;
inline constexpr UINT STM_GETICON = WM_USER + 1;
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
// Stands in the high word of the DM_GETDEFID answer, with the button's id in the low word: id 1
// gives 0x534B0001. It tells a dialog with a default button from one that answers 0.
inline constexpr WORD DC_HASDEFID = 0x534B;

// Notification codes (high word of WM_COMMAND's lParam)
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_MAXTEXT = 0x0501;

// WM_GETDLGCODE results
inline constexpr UINT DLGC_WANTARROWS = 0x0001;
// The DLGC_ values are separate bits that a control may combine in one answer, so test them with &
// and not with ==.
inline constexpr UINT DLGC_WANTTAB = 0x0002;
inline constexpr UINT DLGC_WANTALLKEYS = 0x0004;
inline constexpr UINT DLGC_HASSETSEL = 0x0008;
inline constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr UINT DLGC_RADIOBUTTON = 0x0040;
inline constexpr UINT DLGC_WANTCHARS = 0x0080;
inline constexpr UINT DLGC_STATIC = 0x0100;
inline constexpr UINT DLGC_BUTTON = 0x2000;

// Window styles
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
// WS_OVERLAPPED is 0 and cannot be tested with &; an overlapped window is one with neither this
// bit nor WS_POPUP. This bit also decides whether coordinates count from the parent's client area
// or from the screen.
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
// The bit has the negative sense: a style of 0 means an enabled window. Window::enabled_flag()
// does the inversion.
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
// These are the bits of WS_BORDER and WS_DLGFRAME together. A window with only a border gives a
// non-zero result for style & WS_CAPTION, so a test for a caption must compare the masked value
// with WS_CAPTION itself.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
// Belongs to the extended style, a separate word; in the ordinary style the same bit is
// ES_UPPERCASE for an edit control. User::in_topmost_band follows the owner chain, so an owned
// window counts as topmost without having the bit itself.
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_UPPERCASE = 0x0008;
inline constexpr DWORD ES_LOWERCASE = 0x0010;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
// The SS_ values up to SS_WHITEFRAME are numbers of a type, not flags: 3 has the bits of SS_CENTER
// and SS_RIGHT. Mask out the type and compare it as a whole; only SS_NOPREFIX is a bit to be
// added.
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_GRAYRECT = 0x0005;
inline constexpr DWORD SS_WHITERECT = 0x0006;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_GRAYFRAME = 0x0008;
inline constexpr DWORD SS_WHITEFRAME = 0x0009;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
// Button types are numbers as well: 3 contains the bits of BS_DEFPUSHBUTTON and BS_CHECKBOX, and
// BS_GROUPBOX contains all of these. Compare the masked type, never single bits.
inline constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
inline constexpr DWORD BS_GROUPBOX = 0x0007;

// Class styles
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_SAVEBITS = 0x0800;

// System commands (WM_SYSCOMMAND's wParam)
inline constexpr WPARAM SC_SIZE = 0xF000;
// The SC_ commands all have their low four bits clear, because Windows uses those bits itself in
// wParam. Mask with 0xFFF0 before comparing: 0xF012 becomes 0xF010, SC_MOVE.
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_NEXTWINDOW = 0xF040;
inline constexpr WPARAM SC_PREVWINDOW = 0xF050;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_MOUSEMENU = 0xF090;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;
inline constexpr WPARAM SC_TASKLIST = 0xF130;
inline constexpr WPARAM SC_SCREENSAVE = 0xF140;
inline constexpr WPARAM SC_HOTKEY = 0xF150;

// Menus
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
// Zero, so an item is enabled by the absence of MF_GRAYED and MF_DISABLED, and this value cannot
// be tested with &.
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;

// System metrics
inline constexpr std::int16_t SM_CXSCREEN = 0;
inline constexpr std::int16_t SM_CYSCREEN = 1;
inline constexpr std::int16_t SM_CYCAPTION = 4;
inline constexpr std::int16_t SM_CXBORDER = 5;
inline constexpr std::int16_t SM_CYBORDER = 6;
inline constexpr std::int16_t SM_CXDLGFRAME = 7;
inline constexpr std::int16_t SM_CYDLGFRAME = 8;
inline constexpr std::int16_t SM_CXICON = 11;
inline constexpr std::int16_t SM_CYICON = 12;
inline constexpr std::int16_t SM_CXCURSOR = 13;
inline constexpr std::int16_t SM_CYCURSOR = 14;
inline constexpr std::int16_t SM_CXSIZE = 30;
inline constexpr std::int16_t SM_CYSIZE = 31;
inline constexpr std::int16_t SM_CXDOUBLECLK = 36;
inline constexpr std::int16_t SM_CYDOUBLECLK = 37;
// In Windows this metric is the handle of the Pen Windows module, or 0 without it. Its user
// converts the number to an HINSTANCE for GetProcAddress.
inline constexpr std::int16_t SM_PENWINDOWS = 41;

// GetWindowLong / GetWindowWord indexes
inline constexpr std::int16_t GWL_WNDPROC = -4;
inline constexpr std::int16_t GWW_HINSTANCE = -6;
inline constexpr std::int16_t GWW_HWNDPARENT = -8;
inline constexpr std::int16_t GWW_ID = -12;
inline constexpr std::int16_t GWL_STYLE = -16;
inline constexpr std::int16_t GWL_EXSTYLE = -20;
// Negative indexes name fixed fields of a window, while indexes from 0 up are byte offsets into
// its extra bytes. This one is such an offset and has a meaning only for dialogs.
inline constexpr std::int16_t DWL_MSGRESULT = 0;

// ShowWindow commands, activation states, hit-test codes
inline constexpr std::int16_t SW_HIDE = 0;
// User::show_window accepts just the four commands listed here and reports others as unsupported.
inline constexpr std::int16_t SW_SHOWNORMAL = 1;
inline constexpr std::int16_t SW_SHOW = 5;
// The one showing command that leaves activation alone. SW_SHOW and SW_SHOWNORMAL activate a
// top-level window even if it was visible already.
inline constexpr std::int16_t SW_SHOWNA = 8;
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;
inline constexpr std::int16_t HTERROR = -2;
// Compare a hit-test result as a signed 16-bit value, as User::mouse_window_at does: a procedure
// may return 0x0000FFFF or -1 in 32 bits, and both become -1 only after the cast.
inline constexpr std::int16_t HTTRANSPARENT = -1;
inline constexpr std::int16_t HTNOWHERE = 0;
inline constexpr std::int16_t HTCLIENT = 1;
inline constexpr std::int16_t HTCAPTION = 2;
inline constexpr std::int16_t HTSYSMENU = 3;
inline constexpr std::int16_t HTBORDER = 18;

// Mouse message wParam flags: buttons held and keys down
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
// These flags are not virtual-key codes, though both are 16-bit numbers and mix without an error:
// MK_SHIFT equals VK_MBUTTON (4), and MK_MBUTTON equals VK_SHIFT (0x10).
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Message boxes and dialog results
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
// The icon is a number in bits 4 to 7, not a flag: 0x30 is also MB_ICONHAND | MB_ICONQUESTION.
// Mask with 0xF0 and compare.
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr std::int16_t IDOK = 1;
inline constexpr std::int16_t IDCANCEL = 2;

// Hooks
inline constexpr std::int16_t WH_MSGFILTER = -1;
inline constexpr std::int16_t MSGF_DIALOGBOX = 0;
inline constexpr std::int16_t MSGF_MESSAGEBOX = 1;
inline constexpr std::int16_t MSGF_MENU = 2;

// Help engine commands
inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;

// Pen Windows
inline constexpr WORD RPA_DEFAULT = 1;

// System icons and cursors
inline const LPCSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
// Icons and cursors share numbers: 32513 is both IDI_HAND and IDC_IBEAM, and only the choice of
// LoadIcon or LoadCursor tells them apart. In Windows these are loaded with a null instance.
inline const LPCSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline const LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const LPCSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);

// Virtual keys (letters and digits are their upper-case ASCII codes)
inline constexpr WORD VK_LBUTTON = 0x01;
inline constexpr WORD VK_RBUTTON = 0x02;
inline constexpr WORD VK_MBUTTON = 0x04;
inline constexpr WORD VK_BACK = 0x08;
inline constexpr WORD VK_TAB = 0x09;
inline constexpr WORD VK_RETURN = 0x0D;
inline constexpr WORD VK_SHIFT = 0x10;
inline constexpr WORD VK_CONTROL = 0x11;
inline constexpr WORD VK_MENU = 0x12;
inline constexpr WORD VK_PAUSE = 0x13;
inline constexpr WORD VK_CAPITAL = 0x14;
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_SPACE = 0x20;
inline constexpr WORD VK_PRIOR = 0x21;
inline constexpr WORD VK_NEXT = 0x22;
inline constexpr WORD VK_END = 0x23;
inline constexpr WORD VK_HOME = 0x24;
inline constexpr WORD VK_LEFT = 0x25;
inline constexpr WORD VK_UP = 0x26;
inline constexpr WORD VK_RIGHT = 0x27;
inline constexpr WORD VK_DOWN = 0x28;
inline constexpr WORD VK_INSERT = 0x2D;
inline constexpr WORD VK_DELETE = 0x2E;
// The function keys are consecutive, so key n is VK_F1 + n - 1; for n = 10 that gives 0x79.
inline constexpr WORD VK_F1 = 0x70;
inline constexpr WORD VK_F2 = 0x71;
inline constexpr WORD VK_F3 = 0x72;
inline constexpr WORD VK_F4 = 0x73;
inline constexpr WORD VK_F5 = 0x74;
inline constexpr WORD VK_F6 = 0x75;
inline constexpr WORD VK_F7 = 0x76;
inline constexpr WORD VK_F8 = 0x77;
inline constexpr WORD VK_F9 = 0x78;
inline constexpr WORD VK_F10 = 0x79;
inline constexpr WORD VK_F11 = 0x7A;
inline constexpr WORD VK_F12 = 0x7B;

// GDI
inline constexpr std::int16_t PS_SOLID = 0;
inline constexpr std::int16_t PS_NULL = 5;
inline constexpr UINT BS_SOLID = 0;
// A style for LOGBRUSH. The BS_ prefix is shared with the button styles, where 1 is
// BS_DEFPUSHBUTTON.
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
// Brushes, pens and the font share one range of numbers for GetStockObject, and 0 is a valid
// object there, so it cannot serve as "none".
inline constexpr std::int16_t WHITE_BRUSH = 0;
inline constexpr std::int16_t LTGRAY_BRUSH = 1;
inline constexpr std::int16_t GRAY_BRUSH = 2;
inline constexpr std::int16_t DKGRAY_BRUSH = 3;
inline constexpr std::int16_t BLACK_BRUSH = 4;
inline constexpr std::int16_t NULL_BRUSH = 5;
inline constexpr std::int16_t HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr std::int16_t WHITE_PEN = 6;
inline constexpr std::int16_t BLACK_PEN = 7;
inline constexpr std::int16_t NULL_PEN = 8;
inline constexpr std::int16_t SYSTEM_FONT = 13;
// Bits 16 to 23 of a raster operation are its truth table, indexed by 4 * pattern + 2 * source +
// destination. SRCCOPY is set where the source bit is 1, at 2, 3, 6 and 7, which gives 0xCC;
// SRCAND needs source and destination, at 3 and 7, which gives 0x88.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
// Despite the similar names, this one combines source and pattern with AND, while MERGEPAINT
// combines the inverted source and the destination with OR.
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
inline constexpr std::int16_t BLACKONWHITE = 1;
inline constexpr std::int16_t WHITEONBLACK = 2;
inline constexpr std::int16_t COLORONCOLOR = 3;
inline constexpr std::int16_t TRANSPARENT = 1;
inline constexpr std::int16_t OPAQUE = 2;
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---------------------------------------------------------------------------------------
// Kernel

std::int16_t GetPrivateProfileInt(LPCSTR section, LPCSTR key, std::int16_t defaultValue,
                                  LPCSTR fileName);
std::int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                     LPSTR buffer, std::int16_t size, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
std::int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, std::int16_t size);
// The result has a placeholder type. Cast it to the procedure's real type, such as
// REGISTERPENAPPPROC, before calling; a call through the wrong type is undefined.
FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);
HINSTANCE GetModuleHandle(LPCSTR moduleName);

// Procedure instances. A procedure instance stands for its procedure until it is freed;
// the platform counts live instances so that tests can find a missing FreeProcInstance.
FARPROC MakeProcInstance(FARPROC procedure, HINSTANCE instance);
// Takes the value MakeProcInstance returned. Free it only when nothing can call the procedure any
// more, for example after its dialog has ended or its hook is removed.
void FreeProcInstance(FARPROC procedure);
template <class Procedure>
Procedure MakeProcInstance(Procedure procedure, HINSTANCE instance) {
  // The argument becomes exactly a FARPROC, for which the compiler prefers the plain function over
  // this template; otherwise the call would recurse. The cast back restores the caller's own
  // procedure type.
  return reinterpret_cast<Procedure>(
      MakeProcInstance(reinterpret_cast<FARPROC>(procedure), instance));
}
template <class Procedure>
void FreeProcInstance(Procedure procedure) {
  FreeProcInstance(reinterpret_cast<FARPROC>(procedure));
}

// Text in the Windows character set (Windows-1252).
std::int16_t lstrcmpi(LPCSTR a, LPCSTR b);
std::int16_t lstrcmp(LPCSTR a, LPCSTR b);
std::int16_t lstrlen(LPCSTR text);
LPSTR lstrcpy(LPSTR destination, LPCSTR source);
LPSTR AnsiUpper(LPSTR text);
LPSTR AnsiLower(LPSTR text);
// Integer arguments are 16-bit unless the conversion has the l prefix (%ld, %lu, %lx);
// strings are %s, characters %c. At most 1024 bytes are written, as in Windows.
std::int16_t wsprintf(LPSTR buffer, LPCSTR format, ...);

// Calendar time of the C run-time: seconds since 1 January 1970.
LONG time(LONG* result);
// Milliseconds since the run started.
DWORD GetCurrentTime();

// Pen Windows registration, reached through GetProcAddress.
using REGISTERPENAPPPROC = void (*)(WORD flags, BOOL registering);

// ---------------------------------------------------------------------------------------
// GDI

HDC GetDC(HWND window);
std::int16_t ReleaseDC(HWND window, HDC dc);
HPEN CreatePen(std::int16_t style, std::int16_t width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HGDIOBJ GetStockObject(std::int16_t object);
// Returns the object selected before. Keep it and select it again before deleting your own pen or
// brush, since an object must not be deleted while a DC uses it.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
BOOL Rectangle(HDC dc, std::int16_t left, std::int16_t top, std::int16_t right,
               std::int16_t bottom);
std::int16_t FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL BitBlt(HDC destination, std::int16_t x, std::int16_t y, std::int16_t width,
            std::int16_t height, HDC source, std::int16_t sourceX, std::int16_t sourceY,
            DWORD rop);
BOOL StretchBlt(HDC destination, std::int16_t x, std::int16_t y, std::int16_t width,
                std::int16_t height, HDC source, std::int16_t sourceX, std::int16_t sourceY,
                std::int16_t sourceWidth, std::int16_t sourceHeight, DWORD rop);
std::int16_t SetStretchBltMode(HDC dc, std::int16_t mode);
std::int16_t GetStretchBltMode(HDC dc);
// Text colours of a DC (used by text drawing); each returns the previous value,
// CLR_INVALID or 0 for a DC that does not exist.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
std::int16_t SetBkMode(HDC dc, std::int16_t mode);

// Text in the font selected into the DC, in its text colour; in OPAQUE mode on its
// background colour. Texts are Windows-1252; a count of -1 means up to the zero byte.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_TOP = 0x0000;
// In Windows, vertical centring and DT_BOTTOM take effect only together with DT_SINGLELINE.
// DT_LEFT and DT_TOP are 0 and so are simply the defaults.
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
BOOL TextOut(HDC dc, std::int16_t x, std::int16_t y, LPCSTR text, std::int16_t count);
// Returns the height of the text drawn; with DT_CALCRECT draws nothing and sets the
// rectangle's right and bottom to what the text needs.
std::int16_t DrawText(HDC dc, LPCSTR text, std::int16_t count, RECT* rect, UINT format);
// Width in the low word, height in the high word.
DWORD GetTextExtent(HDC dc, LPCSTR text, std::int16_t count);
// The icon's 32x32 picture with its top-left corner at (x, y); transparent pixels
// leave the screen as it was.
BOOL DrawIcon(HDC dc, std::int16_t x, std::int16_t y, HICON icon);

// ---------------------------------------------------------------------------------------
// User: windows, messages, timers, input

ATOM RegisterClass(const WNDCLASS* windowClass);
// Two arguments depend on the style: for a child, parent is its parent and menu carries the
// control id, as in HMENU(id); for a top-level window, parent names its owner.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style,
                    std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height,
                    HWND parent, HMENU menu, HINSTANCE instance, LPARAM createParams);
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, std::int16_t x,
                  std::int16_t y, std::int16_t width, std::int16_t height, HWND parent,
                  HMENU menu, HINSTANCE instance, LPARAM createParams);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                       LPARAM lParam);
void GetClientRect(HWND window, RECT* rect);
void GetWindowRect(HWND window, RECT* rect);
// Takes a width and height, not a right and bottom edge. In User::move_window the children move
// along with their parent but get no message of their own, and an unchanged rectangle does nothing
// at all.
void MoveWindow(HWND window, std::int16_t x, std::int16_t y, std::int16_t width,
                std::int16_t height, BOOL repaint);
// The result tells whether the window was visible before, not whether the call succeeded;
// User::show_window also gives FALSE for an unknown handle.
BOOL ShowWindow(HWND window, std::int16_t command);
BOOL IsWindowVisible(HWND window);
// TRUE means that the window was disabled before the call, so enabling a disabled window and
// disabling it again both depend on the old state, not on success.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
void SetWindowText(HWND window, LPCSTR text);
std::int16_t GetWindowText(HWND window, LPSTR buffer, std::int16_t size);
std::int16_t GetWindowTextLength(HWND window);
HWND GetParent(HWND window);
LONG GetWindowLong(HWND window, std::int16_t index);
LONG SetWindowLong(HWND window, std::int16_t index, LONG value);
WORD GetWindowWord(HWND window, std::int16_t index);
std::int16_t GetSystemMetrics(std::int16_t index);
void InvalidateRect(HWND window, const RECT* rect, BOOL erase);
void ValidateRect(HWND window, const RECT* rect);
void UpdateWindow(HWND window);
// Pair each call with EndPaint. In Windows a WM_PAINT handler that skips this pair leaves the
// update region in place, and WM_PAINT keeps coming.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
void EndPaint(HWND window, const PAINTSTRUCT* paint);
void ClientToScreen(HWND window, POINT* point);
void ScreenToClient(HWND window, POINT* point);
// User::window_from_point sends no message, so a child that answers HTTRANSPARENT is still found
// here, although the mouse passes through it. Hidden and disabled children are skipped in both
// searches.
HWND WindowFromPoint(POINT point);

// Returns FALSE for WM_QUIT, which is what ends a message loop.
BOOL GetMessage(MSG* message, HWND window, UINT first, UINT last);
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
BOOL TranslateMessage(const MSG* message);
LONG DispatchMessage(const MSG* message);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The window procedure runs before this returns and may destroy any window, including the
// receiver, so check handles again afterwards.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(std::int16_t exitCode);
UINT RegisterWindowMessage(LPCSTR name);

UINT SetTimer(HWND window, UINT id, UINT elapseMs, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT id);

std::int16_t ShowCursor(BOOL show);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
void GetCursorPos(POINT* point);
void SetCursorPos(std::int16_t x, std::int16_t y);
HWND SetCapture(HWND window);
void ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
// The key is down when the result is negative, that is, when the top bit is set; the lowest bit is
// the toggle state of keys such as VK_CAPITAL.
std::int16_t GetKeyState(std::int16_t virtualKey);
void MessageBeep(UINT type);

HOOKPROC SetWindowsHook(std::int16_t hookKind, HOOKPROC procedure);
BOOL UnhookWindowsHook(std::int16_t hookKind, HOOKPROC procedure);
LRESULT DefHookProc(std::int16_t code, WPARAM wParam, LPARAM lParam, HOOKPROC* nextHook);

HICON LoadIcon(HINSTANCE instance, LPCSTR name);

// ---------------------------------------------------------------------------------------
// User: dialogs, controls, menus, message boxes, help

std::int16_t DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner,
                       DLGPROC procedure);
std::int16_t DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner,
                            DLGPROC procedure, LPARAM initParam);
void EndDialog(HWND dialog, std::int16_t result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
HWND GetDlgItem(HWND dialog, std::int16_t id);
std::int16_t GetDlgCtrlID(HWND control);
// A negative number comes back in unsigned form: -5 is 65531 until it is cast to a signed 16-bit
// type. Since 0 is also a valid number, only the translated flag reveals a text that is no number.
UINT GetDlgItemInt(HWND dialog, std::int16_t id, BOOL* translated, BOOL isSigned);
void SetDlgItemInt(HWND dialog, std::int16_t id, UINT value, BOOL isSigned);
std::int16_t GetDlgItemText(HWND dialog, std::int16_t id, LPSTR buffer,
                            std::int16_t size);
void SetDlgItemText(HWND dialog, std::int16_t id, LPCSTR text);
void CheckDlgButton(HWND dialog, std::int16_t id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, std::int16_t id);
LRESULT SendDlgItemMessage(HWND dialog, std::int16_t id, UINT message, WPARAM wParam,
                           LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// When this returns non-zero the message has been handled; translating or dispatching it as well
// would process it twice.
BOOL IsDialogMessage(HWND dialog, MSG* message);
void MapDialogRect(HWND dialog, RECT* rect);

HMENU GetSystemMenu(HWND window, BOOL revert);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);

std::int16_t MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, DWORD data);

}  // namespace win

// The platform's additions that program code uses next to the API.
#include "platform/extensions.h"
