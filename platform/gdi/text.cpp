/*
 * Turns a string into measured lines and paints them as small filled rectangles. layout_text cuts
 * the text at line feeds, takes out the "&" markers, wraps if asked and stores each line's pixel
 * width; draw_layout uses those widths to align the lines and passes each to draw_line. Both steps
 * need the same face and format flags, because the stored widths and line height come from the
 * face given to layout_text.
 */
#include "platform/gdi/text.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/objects.h"

namespace win::gdi {

namespace {

// Removes the "&" markers: "&x" underlines x, "&&" is one "&".
TextLine strip_prefix(std::string_view text, bool prefix) {
  TextLine line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "&" at the very end has nothing to mark and stays in the text as a character.
    if (prefix && text[i] == '&' && i + 1 < text.size()) {
      ++i;
      // Taken before the character is appended, so the size is the index it will get: "Save &As"
      // gives "Save As" with underline 5. A later marker replaces an earlier one.
      if (text[i] != '&') line.underline = int(line.text.size());
    }
    line.text.push_back(text[i]);
  }
  return line;
}

void measure(FontFace& face, TextLine& line) { line.width = face.text_width(line.text); }

// Greedy word wrap of one paragraph (no line feeds in it), as DrawText's DT_WORDBREAK:
// lines break after a run of blanks; a word wider than the line breaks between
// characters; blanks at a break are dropped.
void wrap_paragraph(FontFace& face, const TextLine& paragraph, int width,
                    std::vector<TextLine>& out) {
  const std::string& text = paragraph.text;
  std::size_t start = 0;
  // The body runs at least once, so an empty paragraph still yields one empty line and keeps its
  // height.
  do {
    std::size_t end = start;  // one past the last character that fits
    std::size_t last_break = std::string::npos;
    int used = 0;
    while (end < text.size()) {
      // The cast keeps bytes above 127 from becoming negative character codes.
      const int w = face.advance(std::uint8_t(text[end]));
      // Blanks never force a break, so they may run past the width. The test end > start lets at
      // least one character through, so the loop advances even when the width is smaller than a
      // glyph.
      if (text[end] != ' ' && used + w > width && end > start) break;
      used += w;
      ++end;
      if (end < text.size() && text[end - 1] == ' ' && text[end] != ' ') last_break = end;
    }
    // Falls back to the start of the word that did not fit. With 10-pixel characters and width 60,
    // "one two" stops at the last "o" (70 > 60) with last_break 4, giving "one" and then "two".
    // When the rest fits, no cut is made.
    if (end < text.size() && last_break != std::string::npos) end = last_break;
    TextLine line;
    line.text = text.substr(start, end - start);
    while (!line.text.empty() && line.text.back() == ' ') line.text.pop_back();
    // Moves the index from the paragraph to this line: 6 becomes 2 on a line starting at 4. A
    // negative result or one past the trimmed text means the marked character is not here.
    const int underline = paragraph.underline - int(start);
    if (underline >= 0 && underline < int(line.text.size())) line.underline = underline;
    measure(face, line);
    out.push_back(std::move(line));
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  } while (start < text.size());
}

}  // namespace

TextLayout layout_text(FontFace& face, std::string_view text, UINT format, int width) {
  TextLayout layout;
  layout.line_height = face.metrics().height;
  const bool prefix = (format & DT_NOPREFIX) == 0;
  std::vector<std::string_view> paragraphs;
  if ((format & DT_SINGLELINE) != 0) {
    paragraphs.push_back(text);
  } else {
    // Text after the last line feed is always a paragraph, even when empty: "a\r\nb" gives "a" and
    // "b", and "a\n" gives "a" and an empty line.
    std::size_t start = 0;
    for (;;) {
      const std::size_t feed = text.find('\n', start);
      std::string_view part = text.substr(start, feed == std::string_view::npos
                                                     ? std::string_view::npos
                                                     : feed - start);
      if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
      paragraphs.push_back(part);
      if (feed == std::string_view::npos) break;
      start = feed + 1;
    }
  }
  for (std::string_view part : paragraphs) {
    TextLine paragraph = strip_prefix(part, prefix);
    // A single line shows control characters as nothing, not as boxes.
    std::erase_if(paragraph.text, [](char c) { return c == '\r' || c == '\n'; });
    if ((format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0) {
      wrap_paragraph(face, paragraph, width, layout.lines);
    } else {
      measure(face, paragraph);
      layout.lines.push_back(std::move(paragraph));
    }
  }
  for (const TextLine& line : layout.lines) layout.width = std::max(layout.width, line.width);
  return layout;
}

char mnemonic_of(std::string_view text) {
  // Stops one short of the end so that text[i + 1] exists.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1];
    // Skips the second "&" of a pair, so "&&&x" is a literal "&" followed by a marked "x".
    ++i;
  }
  return 0;
}

void draw_line(Gdi& gdi, const DeviceContext& dc, FontFace& face, int x, int y,
               const TextLine& line, std::uint32_t colour) {
  const int baseline = dc.origin_y + y + face.metrics().ascent;
  int pen = dc.origin_x + x;
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    const Glyph& g = face.glyph(std::uint8_t(line.text[i]));
    for (int row = 0; row < g.height; ++row) {
      const std::uint8_t* ink = g.ink.data() + std::size_t(row) * std::size_t(g.width);
      // Horizontal runs of ink become one fill each.
      for (int col = 0; col < g.width;) {
        if (ink[col] == 0) {
          ++col;
          continue;
        }
        int end = col;
        while (end < g.width && ink[end] != 0) ++end;
        const int px = pen + g.left + col;
        const int py = baseline - g.top + row;
        // One fill per run, one pixel high: ink 0 1 1 0 1 gives a fill for columns 1 and 2 and
        // another for column 4.
        gdi.fill_clipped(dc, PixelRect{px, py, px + end - col, py + 1}, colour);
        col = end;
      }
    }
    if (int(i) == line.underline)
      gdi.fill_clipped(dc, PixelRect{pen, baseline + 1, pen + g.advance, baseline + 2},
                       colour);
    pen += g.advance;
  }
}

FontFace& selected_face(Gdi& gdi, const DeviceContext& dc) {
  return gdi.fonts().face_for(gdi.selected_font(dc));
}

void draw_layout(Gdi& gdi, HDC hdc, FontFace& face, const TextLayout& layout, const RECT& rect,
                 UINT format) {
  const DeviceContext* record = gdi.device_context(hdc);
  if (record == nullptr) return;
  // Works on a copy so that narrowing the clip to the rectangle does not outlast this call.
  DeviceContext dc = *record;
  if ((format & DT_NOCLIP) == 0)
    dc.clip.intersect(PixelRect{dc.origin_x + rect.left, dc.origin_y + rect.top,
                                dc.origin_x + rect.right, dc.origin_y + rect.bottom});
  // x and y stay logical here; the DC's origin is added for the background below and again
  // separately inside draw_line.
  int y = rect.top;
  if ((format & DT_SINGLELINE) != 0 && (format & DT_VCENTER) != 0)
    y = rect.top + (rect.bottom - rect.top - layout.line_height) / 2;
  const std::uint32_t ink = pixel_from_colorref(dc.text_colour);
  for (const TextLine& line : layout.lines) {
    int x = rect.left;
    if ((format & DT_CENTER) != 0) x = rect.left + (rect.right - rect.left - line.width) / 2;
    else if ((format & DT_RIGHT) != 0) x = rect.right - line.width;
    // The background goes first, or it would cover the glyphs. It spans the line's own width, not
    // the whole rectangle.
    if (dc.background_mode == OPAQUE)
      gdi.fill_clipped(dc,
                       PixelRect{dc.origin_x + x, dc.origin_y + y,
                                 dc.origin_x + x + line.width,
                                 dc.origin_y + y + layout.line_height},
                       pixel_from_colorref(dc.background_colour));
    draw_line(gdi, dc, face, x, y, line, ink);
    y += layout.line_height;
  }
}

}  // namespace win::gdi
