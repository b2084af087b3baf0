// The dialog manager's internal API: base units, making dialogs and their controls,
// the modal loop, keyboard navigation.
//
// Contract: for the dialog-manager files of user/ (dialog*.cpp, defdlg.cpp,
// messagebox.cpp, icons.cpp, menu.cpp) and their bridge (win_dialog.cpp). Every function
// works on the dialog manager it is handed, never on the current platform's. The modal loop calls the WH_MSGFILTER hook with its filter code
// before it handles each message and drops what the hook takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/gdi/font.h"
#include "platform/module_resource.h"
#include "platform/win.h"

namespace win::user {

class DialogManager;
struct DialogData;

// Dialog base units: pixels per 4 horizontal and per 8 vertical dialog units. Windows
// takes them from the dialog font: the average width of the 52 Latin letters, rounded
// ((width / 26 + 1) / 2), and the font's height. For 8-point "Arial" at 96 DPI they are
// 6 and 13, so the 182-unit password prompt has a client area 273 pixels wide and,
// with its one-pixel border on each side, a window 275 pixels wide.
struct BaseUnits {
  int x = 0;
  int y = 0;
};
BaseUnits base_units_of(gdi::FontFace& face);
// MulDiv(units, base, 4) and MulDiv(units, base, 8): rounded to the nearest pixel.
int horizontal_pixels(int units, const BaseUnits& base);
int vertical_pixels(int units, const BaseUnits& base);

// Makes a hidden dialog window whose client area is `client` (screen pixels) with the
// dialog procedure and font given; null when the window cannot be made. The font
// becomes the dialog's and is deleted with it.
HWND create_dialog_window(DialogManager& manager, const char* caption, DWORD style,
                          const RECT& client, HWND owner, HINSTANCE instance,
                          DLGPROC procedure, HFONT font, const BaseUnits& base);
// Adds a control at `rect` (client pixels of the dialog), last in the tab order, and
// hands it the dialog's font.
HWND add_control(DialogManager& manager, HWND dialog, const char* class_name,
                 const char* text, std::int16_t id, DWORD style, const RECT& rect);
// Sends WM_INITDIALOG and applies the focus rule of its answer: TRUE puts the focus on
// the first control with a tab stop; FALSE leaves it where the procedure put it.
void initialise_dialog(DialogManager& manager, HWND dialog, LPARAM init_param);
// Runs a made dialog modally: disables the owner, initialises the dialog
// (initialise_dialog), shows it, handles messages until EndDialog, gives the owner back
// its activation and destroys the dialog. Returns EndDialog's value.
std::int16_t run_modal(DialogManager& manager, HWND dialog, HWND owner,
                       std::int16_t filter_code, LPARAM init_param);

// Puts the focus on `control` as the dialog manager moves it (Tab, mnemonics,
// WM_NEXTDLGCTL): an edit field gets all its text selected.
void focus_control(DialogManager& manager, HWND dialog, HWND control);
// DM_SETDEFID: records the dialog's default push button, which gets the default style
// unless a push button has the focus (show_default_border).
void set_default_id(DialogManager& manager, HWND dialog, WORD id);
// Gives the default push button style (the thick border) to the push button that has
// the focus, or, with the focus on another control, to the dialog's default
// (DM_GETDEFID), and takes it from every other push button of the dialog.
void show_default_border(DialogManager& manager, HWND dialog);
// The first control that can take the focus with Tab; null when none.
HWND first_tab_stop(HWND dialog);

// Opens every font face that the dialogs of `module` and message boxes draw with, so
// that making one later needs no font lookup and no file. Throws FontUnavailable (or
// std::bad_alloc) when one cannot be had.
void open_dialog_fonts(DialogManager& manager, const ModuleResource& module);

// --- The work of win.h's dialog functions, for their bridge (win_dialog.cpp): each
// runs on the dialog manager it is given.
std::int16_t dialog_box(DialogManager& manager, HINSTANCE instance, LPCSTR templateName,
                        HWND owner, DLGPROC procedure, LPARAM initParam);
void end_dialog(DialogManager& manager, HWND dialog, std::int16_t result);
BOOL is_dialog_message(DialogManager& manager, HWND dialog, MSG* message);
HWND next_tab_item(DialogManager& manager, HWND dialog, HWND control, BOOL previous);
HWND next_group_item(DialogManager& manager, HWND dialog, HWND control, BOOL previous);
std::int16_t message_box(DialogManager& manager, HWND owner, LPCSTR text, LPCSTR caption,
                         UINT type);
HICON load_icon(DialogManager& manager, HINSTANCE instance, LPCSTR name);
BOOL draw_icon(DialogManager& manager, HDC dc, std::int16_t x, std::int16_t y, HICON icon);
HMENU system_menu(DialogManager& manager, HWND window, BOOL revert);
BOOL enable_menu_item(DialogManager& manager, HMENU menu, UINT item, UINT flags);

}  // namespace win::user
