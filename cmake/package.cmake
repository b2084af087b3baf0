# The Debian package: `cpack -G DEB` in a build folder makes spiegelflug_VERSION_ARCH.deb
# from what `cmake --install` puts in place (the program, its manual page, the desktop
# entry, the XScreenSaver link and description, the licence and the changelog). The
# libraries it links against become dependencies through dpkg-shlibdeps; the dialogs'
# font and the libraries opened at run time are named by hand. `lintian --pedantic` on the package shows what
# docs/dependencies.md lists.
include(GNUInstallDirs)

# The manual page and the changelog go compressed, as Debian keeps them; -n leaves the
# name and time out, so that two builds give the same bytes.
function(spiegelflug_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
set(man_page ${PROJECT_BINARY_DIR}/spiegelflug.1.gz)
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
spiegelflug_gzip(${PROJECT_SOURCE_DIR}/host/spiegelflug.1 ${man_page})
spiegelflug_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${changelog})
add_custom_target(spiegelflug_compressed_docs ALL DEPENDS ${man_page} ${changelog})
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME spiegelflug)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the Zemlaro Spiegelflug developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mirrored flying rectangles, a Windows 3.1 screen saver")
# Lines of the extended description stay under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Zemlaro Spiegelflug re-creates a Windows 3.1 screen saver with a German user\n\
interface: an intro transition turns the desktop black, then outlined\n\
rectangles fly over the screen, mirrored about its centre lines. It runs on\n\
its own (spiegelflug /s) on X11 and Wayland, or as a saver of XScreenSaver\n\
and xsecurelock, which hand it a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "Zemlaro Spiegelflug developers <spiegelflug@users.noreply.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# FreeType and fontconfig are opened when a dialog first needs a font (dlopen), so
# dpkg-shlibdeps does not see them: they are named by hand, by the packages of the sonames
# opened (every version of those has the few entry points used).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfreetype6, libfontconfig1, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, xsecurelock, xss-lock | xautolock")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
