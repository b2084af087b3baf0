# The web build's dependencies (CMakePresets.json's `web` preset, through Emscripten's
# toolchain file): pixman and FreeType as tools/setup-web built them for WebAssembly from
# Debian's source packages, and the fonts of the dialogs, matched at configure time by the
# build machine's fontconfig exactly as the native build matches them at run time, then
# packed into the module's file system. No fontconfig, PNG or GIF library goes into the
# module: the page decodes pictures itself.
set(SPIEGELFLUG_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Where tools/setup-web put the libraries built for WebAssembly")
foreach(library pixman-1 freetype)
  if(NOT EXISTS "${SPIEGELFLUG_WEB_DEPS}/lib/lib${library}.a")
    message(FATAL_ERROR "${SPIEGELFLUG_WEB_DEPS}/lib/lib${library}.a is missing: run tools/setup-web")
  endif()
endforeach()
# The names the native build's pkg-config modules give these targets, so that the
# platform links the same way in both builds.
add_library(PkgConfig::PIXMAN INTERFACE IMPORTED)
target_include_directories(PkgConfig::PIXMAN INTERFACE "${SPIEGELFLUG_WEB_DEPS}/include/pixman-1")
target_link_libraries(PkgConfig::PIXMAN INTERFACE "${SPIEGELFLUG_WEB_DEPS}/lib/libpixman-1.a")
add_library(PkgConfig::FREETYPE INTERFACE IMPORTED)
target_include_directories(PkgConfig::FREETYPE INTERFACE "${SPIEGELFLUG_WEB_DEPS}/include/freetype2")
target_link_libraries(PkgConfig::FREETYPE INTERFACE "${SPIEGELFLUG_WEB_DEPS}/lib/libfreetype.a")

# The families the platform asks for (gdi/font.h: the dialog font and the stand-in for
# the System font) with fontconfig's weights, as the native lookup asks for them.
set(web_font_requests "Arial|normal|80" "Arial|bold|200")
find_program(SPIEGELFLUG_FC_MATCH fc-match REQUIRED)
set(font_table "")
set(SPIEGELFLUG_WEB_FONT_FILES "")
foreach(request IN LISTS web_font_requests)
  string(REPLACE "|" ";" parts "${request}")
  list(GET parts 0 family)
  list(GET parts 1 weight)
  list(GET parts 2 fc_weight)
  execute_process(
    COMMAND ${SPIEGELFLUG_FC_MATCH} --format "%{file}\n%{family[0]}\n%{index}"
            "${family}:weight=${fc_weight}:slant=0"
    OUTPUT_VARIABLE match RESULT_VARIABLE failed)
  string(REPLACE "\n" ";" match "${match}")
  list(LENGTH match fields)
  if(failed OR NOT fields EQUAL 3)
    message(FATAL_ERROR "fontconfig finds no font for \"${family}\" (${weight}): install fonts-liberation2")
  endif()
  list(GET match 0 file)
  list(GET match 1 found_family)
  list(GET match 2 index)
  get_filename_component(file_name "${file}" NAME)
  string(APPEND font_table
         "    {\"${family}\", FontWeight::${weight}, \"/fonts/${file_name}\", \"${found_family}\", ${index}},\n")
  list(APPEND SPIEGELFLUG_WEB_FONT_FILES "${file}")
endforeach()
list(REMOVE_DUPLICATES SPIEGELFLUG_WEB_FONT_FILES)
set(SPIEGELFLUG_FONT_TABLE_DIR "${PROJECT_BINARY_DIR}/font_table")
file(WRITE "${SPIEGELFLUG_FONT_TABLE_DIR}/font_table.inc.new" "${font_table}")
file(COPY_FILE "${SPIEGELFLUG_FONT_TABLE_DIR}/font_table.inc.new"
     "${SPIEGELFLUG_FONT_TABLE_DIR}/font_table.inc" ONLY_IF_DIFFERENT)
