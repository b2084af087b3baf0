// The non-client area of windows: frames, caption bar and system-menu box.
//
// Contract: geometry (what part of a window rectangle is client area, what a screen
// point hits) is pure and used by the window manager (user/nonclient.cpp); painting
// draws the frame and the caption into the screen through gdi, clipped to the window's
// visible region. The frame painter must draw exactly the parts that the geometry
// functions describe.
//
// Styles: WS_BORDER gives a 1-pixel line; WS_DLGFRAME without WS_BORDER, and
// WS_EX_DLGMODALFRAME (which the dialog manager sets for DS_MODALFRAME, as Windows
// does, since DS_MODALFRAME's bit means other things for controls), give the dialog
// frame; WS_CAPTION (both bits) gives a caption bar inside the top frame; WS_SYSMENU
// with a caption gives the system-menu box at the caption's left end.
#pragma once

#include <cstdint>

#include "platform/win.h"

namespace win::user {

class DialogManager;
class User;

// Width of the frame on every side of the window, pixels.
int frame_width(DWORD style, DWORD ex_style);
bool has_caption(DWORD style);
// All in screen pixels, from the window rectangle in screen pixels.
RECT client_rect_of(const RECT& window_rect, DWORD style, DWORD ex_style);
// The caption bar, whose bottom row is the line between it and the client area; an
// empty rectangle when the window has no caption.
RECT caption_rect_of(const RECT& window_rect, DWORD style, DWORD ex_style);
// The system-menu box at the left of the caption; empty without WS_SYSMENU or caption.
RECT system_menu_box_of(const RECT& window_rect, DWORD style, DWORD ex_style);
// What a screen point hits: HTCLIENT, HTCAPTION, HTSYSMENU, HTBORDER or HTNOWHERE.
std::int16_t hit_test_frame(const RECT& window_rect, DWORD style, DWORD ex_style,
                            POINT screen);

// Paints the frame, caption bar and system-menu box of `window` (WM_NCPAINT), drawn
// active or inactive.
void paint_nonclient(User& user, HWND window, bool active);

// Opens the system menu of `window` and runs it until it closes; a chosen item arrives
// as WM_SYSCOMMAND. (user/menu.cpp)
void track_system_menu(DialogManager& manager, HWND window);

}  // namespace win::user
