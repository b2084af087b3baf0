#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what it holds: the program,
# its manual page, the desktop entry, the link where XScreenSaver looks for its savers,
# the description its settings program shows, the saver for xsecurelock, the licence and
# the changelog, and the declared dependencies; no maintainer scripts (so that removing
# the package leaves nothing behind); and lintian --pedantic finds nothing but the tags
# listed here with their reason.
# Usage: package_test.sh BUILD_FOLDER
# Exit status 77 (skipped) when cpack, dpkg-deb or lintian are missing.
set -uo pipefail

build="$1"
# shellcheck source=../live/lib.sh
. "$(dirname "$0")/../live/lib.sh"
require_tools "build-essential (dpkg-dev), lintian" cpack dpkg-deb dpkg-shlibdeps lintian
make_work

if ! (cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1); then
  echo "FAIL: cpack -G DEB failed"
  cat "$work/cpack.log"
  exit 1
fi
package=$(ls "$work"/spiegelflug_*.deb 2>/dev/null | head -n1)
if [ -z "$package" ]; then
  echo "FAIL: no spiegelflug_*.deb was made"
  exit 1
fi
contents=$(dpkg-deb -c "$package")
for path in ./usr/bin/spiegelflug ./usr/share/man/man1/spiegelflug.1.gz \
  ./usr/share/applications/spiegelflug.desktop ./usr/share/xscreensaver/config/spiegelflug.xml \
  ./usr/libexec/spiegelflug/saver_spiegelflug ./usr/share/doc/spiegelflug/copyright \
  ./usr/share/doc/spiegelflug/changelog.gz; do
  if grep -q " $path\$" <<<"$contents"; then
    pass "$path"
  else
    fail "the package lacks $path"
  fi
done
if grep -q ' ./usr/libexec/xscreensaver/spiegelflug -> ../../bin/spiegelflug$' <<<"$contents"; then
  pass "XScreenSaver finds the program in /usr/libexec/xscreensaver"
else
  fail "no link to the program in /usr/libexec/xscreensaver"
fi
# xsecurelock's saver finds the program beside it, wherever the package is unpacked.
dpkg-deb -x "$package" "$work/root"
if help=$("$work/root/usr/libexec/spiegelflug/saver_spiegelflug" --help 2>&1) &&
   grep -q '^Usage: spiegelflug' <<<"$help"; then
  pass "the xsecurelock saver starts the program beside it"
else
  fail "the xsecurelock saver: $help"
fi
# The SDL backend is a module the program loads from its library folder; a run that
# needs it (a window of its own) gets as far as the display, which is not there.
if grep -q ' ./usr/lib/.*spiegelflug/spiegelflug-sdl.so$' <<<"$contents"; then
  pass "the SDL module is in the program's library folder"
else
  fail "the package lacks the SDL module"
fi
windowed=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 \
  "$work/root/usr/bin/spiegelflug" --windows-dir "$work/windows" --window 2>&1)
if grep -q 'cannot open the display' <<<"$windowed" && ! grep -q 'SDL backend' <<<"$windowed"; then
  pass "the installed program loads its SDL module"
else
  fail "the installed program's window run: $windowed"
fi
depends=$(dpkg-deb -f "$package" Depends)
for needed in libsdl2 libx11 libpng16 libgif libfreetype libfontconfig libpixman fonts-liberation2; do
  if grep -q "$needed" <<<"$depends"; then
    pass "depends on $needed"
  else
    fail "Depends ($depends) lacks $needed"
  fi
done
# A package with maintainer scripts or conffiles stays in dpkg's "rc" state after
# `apt remove`; this one needs neither.
dpkg-deb -e "$package" "$work/control"
scripts=$(cd "$work/control" && ls | grep -vx -e control -e md5sums)
if [ -z "$scripts" ]; then
  pass "no maintainer scripts, no conffiles"
else
  fail "the package has $(echo $scripts)"
fi
# The help file is the Windows 3.1 program's own, in Windows-1252 on purpose.
allowed='national-encoding \[usr/share/spiegelflug/ZEMLARO.HLP\]'
lintian --pedantic --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1
findings=$(grep -E '^[EW]: ' "$work/lintian.log" | grep -Ev "$allowed")
if ! grep -qE "$allowed" "$work/lintian.log"; then
  # The listed tag is always there: without it lintian did not get to the package.
  fail "lintian did not check the package:"
  cat "$work/lintian.log"
elif [ -z "$findings" ]; then
  pass "lintian --pedantic: no error or warning but the listed ones"
else
  fail "lintian --pedantic:"
  echo "$findings"
fi
finish
