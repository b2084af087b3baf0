# The native Windows screen saver, spiegelflug.scr: the saver's folders, unchanged, over
# platform/win32 instead of the platform. Included by the top-level CMakeLists.txt when
# the build targets Windows (the "windows" preset).
enable_language(RC)

add_library(spiegelflug_program STATIC)
target_include_directories(spiegelflug_program PUBLIC ${PROJECT_SOURCE_DIR})
spiegelflug_warnings(spiegelflug_program)
add_subdirectory(program)

add_subdirectory(platform/win32)
add_subdirectory(tests/windows)
