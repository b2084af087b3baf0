// Drawing helpers of the controls, the message box and the frame painter: the Windows
// 3.1 look in one place (colours, 3-D buttons, focus rectangles, text in a face).
//
// Contract: for user/'s dialog-manager files. Every helper draws through the DC it is
// given, in its logical coordinates, clipped to its region; nothing here changes the
// DC's selected objects or modes for longer than the call.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/win.h"

namespace win::user::look {

// The Windows 3.1 standard colour scheme, as screen pixels (0x00RRGGBB).
inline constexpr std::uint32_t window_face = 0xFFFFFF;    // dialogs, edit fields
inline constexpr std::uint32_t button_face = 0xC0C0C0;
inline constexpr std::uint32_t button_shadow = 0x808080;
inline constexpr std::uint32_t button_highlight = 0xFFFFFF;
inline constexpr std::uint32_t text = 0x000000;
inline constexpr std::uint32_t grey_text = 0x808080;
inline constexpr std::uint32_t frame = 0x000000;
inline constexpr std::uint32_t active_caption = 0x000080;
inline constexpr std::uint32_t inactive_caption = 0xFFFFFF;
inline constexpr std::uint32_t caption_text = 0xFFFFFF;
inline constexpr std::uint32_t inactive_caption_text = 0x000000;
inline constexpr std::uint32_t highlight = 0x000080;      // selected text, menu bar
inline constexpr std::uint32_t highlight_text = 0xFFFFFF;

void fill(gdi::Gdi& g, HDC dc, const RECT& rect, std::uint32_t pixel);
// A one-pixel outline just inside `rect`.
void outline(gdi::Gdi& g, HDC dc, const RECT& rect, std::uint32_t pixel);
// The dotted rectangle that marks the focus: every other pixel of the outline inverted
// to black, as Windows' DrawFocusRect looks on a light face.
void focus_rect(gdi::Gdi& g, HDC dc, const RECT& rect);
// One line of text, top-left at (x, y), without background.
void text_line(gdi::Gdi& g, HDC dc, gdi::FontFace& face, int x, int y, const gdi::TextLine& line,
               std::uint32_t pixel);
// DrawText's layout into `rect` in `pixel`, without background.
void text_box(gdi::Gdi& g, HDC dc, gdi::FontFace& face, std::string_view text, const RECT& rect,
              UINT format, std::uint32_t pixel);

// A push button's face: black frame with rounded corners, a thick frame when it is the
// default, raised bevel, or sunk when pressed.
void push_button(gdi::Gdi& g, HDC dc, const RECT& rect, bool is_default, bool pressed);

}  // namespace win::user::look
