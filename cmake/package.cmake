# The Debian package: `cpack -G DEB` in a build folder makes spiegelflug_VERSION_ARCH.deb
# from what `cmake --install` puts in place (the program, its manual page, the desktop
# entry, the XScreenSaver link and description). The libraries it links against become
# dependencies through dpkg-shlibdeps; the dialogs' font is named by hand.
set(CPACK_PACKAGE_NAME spiegelflug)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Spiegelflug")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mirrored flying rectangles, a Windows 3.1 screen saver")
set(CPACK_PACKAGE_DESCRIPTION
    "Zemlaro Spiegelflug re-creates a Windows 3.1 screen saver with a German user interface:\n\
an intro transition turns the desktop black, then outlined rectangles fly over the screen,\n\
mirrored about its centre lines. It runs on its own (spiegelflug /s) or as a saver of\n\
XScreenSaver and other frameworks that hand it a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Spiegelflug developers <spiegelflug@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, xss-lock | xautolock")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
