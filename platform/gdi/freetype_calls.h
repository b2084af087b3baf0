// The FreeType entry points that the text code calls, through one table.
//
// Natively the table is filled from the library opened when the first font is made, so
// that a saver run that opens no dialog never maps FreeType (nor fontconfig, which
// font_files_fontconfig.cpp opens the same way); the web build links FreeType in and
// fills the table with its functions.
//
// Contract: freetype() fills the table on its first call, from the thread that runs the
// program, and throws FontUnavailable when the library or an entry point is missing (the
// next call tries again). The table stays good for the rest of the process.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace win::gdi {

struct FreeTypeCalls {
  decltype(&FT_Init_FreeType) init_freetype;
  decltype(&FT_Done_FreeType) done_freetype;
  decltype(&FT_New_Face) new_face;
  decltype(&FT_Done_Face) done_face;
  decltype(&FT_Set_Pixel_Sizes) set_pixel_sizes;
  decltype(&FT_Get_Sfnt_Table) get_sfnt_table;
  decltype(&FT_Get_Char_Index) get_char_index;
  decltype(&FT_Load_Glyph) load_glyph;
};

const FreeTypeCalls& freetype();

}  // namespace win::gdi
