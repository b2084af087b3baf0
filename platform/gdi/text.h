// Text layout and drawing: lines, word breaks, mnemonic underlines, and the glyphs'
// ink put into the screen through a device context.
//
// Contract: used by the win.h text functions (TextOut, DrawText, GetTextExtent) and by
// the controls, which lay a text out once and draw its lines themselves where they
// need to (disabled text, focus rectangles). Layout is pure; drawing writes only inside
// the DC's clip and adds to the damage. Texts are Windows-1252 bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/font.h"
#include "platform/win.h"

namespace win::gdi {

class Gdi;

struct TextLine {
  std::string text;    // as drawn: mnemonic markers removed
  int underline = -1;  // index in `text` of the mnemonic character, or -1
  int width = 0;       // pixels
};

struct TextLayout {
  std::vector<TextLine> lines;
  int line_height = 0;
  int width = 0;  // of the widest line
  int height() const { return line_height * static_cast<int>(lines.size()); }
};

// Splits `text` into lines as DrawText does with `format` (DT_WORDBREAK, DT_SINGLELINE,
// DT_NOPREFIX), breaking words at `width` pixels.
TextLayout layout_text(FontFace& face, std::string_view text, UINT format, int width);

// The character that "&" marks in `text` (upper-cased by the caller), or 0.
char mnemonic_of(std::string_view text);

// Draws one line with its top-left corner at logical (x, y) in `colour` (0x00RRGGBB),
// clipped to `dc`'s clip.
void draw_line(Gdi& gdi, const DeviceContext& dc, FontFace& face, int x, int y,
               const TextLine& line, std::uint32_t colour);

// Draws a laid-out text into `rect` (logical) as DrawText places it: each line left,
// centred or right as `format` says, from the top, and clipped to the rectangle unless
// DT_NOCLIP. Uses the DC's text colour and, when OPAQUE, paints each line's background.
void draw_layout(Gdi& gdi, HDC dc, FontFace& face, const TextLayout& layout, const RECT& rect,
                 UINT format);

// The face of the font selected into `dc`.
FontFace& selected_face(Gdi& gdi, const DeviceContext& dc);

}  // namespace win::gdi
