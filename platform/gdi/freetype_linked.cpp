/*
 * Fills the table with the addresses of FreeType functions linked into the program, so freetype()
 * opens no library.
 */
#include "platform/gdi/freetype_calls.h"

namespace win::gdi {

const FreeTypeCalls& freetype() {
  static const FreeTypeCalls calls{
      &FT_Init_FreeType,   &FT_Done_FreeType,  &FT_New_Face,       &FT_Done_Face,
      &FT_Set_Pixel_Sizes, &FT_Get_Sfnt_Table, &FT_Get_Char_Index, &FT_Load_Glyph,
  };
  return calls;
}

}  // namespace win::gdi
