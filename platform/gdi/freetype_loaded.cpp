#include "platform/gdi/freetype_calls.h"

#include "platform/gdi/shared_library.h"

namespace win::gdi {

// A failed load throws, and the next call tries again.
const FreeTypeCalls& freetype() {
  // The soname of the library the build compiled against.
  static const SharedLibrary library("libfreetype.so.6");
  static const FreeTypeCalls calls{
      library.entry<decltype(&FT_Init_FreeType)>("FT_Init_FreeType"),
      library.entry<decltype(&FT_Done_FreeType)>("FT_Done_FreeType"),
      library.entry<decltype(&FT_New_Face)>("FT_New_Face"),
      library.entry<decltype(&FT_Done_Face)>("FT_Done_Face"),
      library.entry<decltype(&FT_Set_Pixel_Sizes)>("FT_Set_Pixel_Sizes"),
      library.entry<decltype(&FT_Get_Sfnt_Table)>("FT_Get_Sfnt_Table"),
      library.entry<decltype(&FT_Get_Char_Index)>("FT_Get_Char_Index"),
      library.entry<decltype(&FT_Load_Glyph)>("FT_Load_Glyph"),
  };
  return calls;
}

}  // namespace win::gdi
