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
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (build-essential brings dpkg-dev; tools/setup-tests lintian)"
    exit 77
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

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
failures=0
contents=$(dpkg-deb -c "$package")
for path in ./usr/bin/spiegelflug ./usr/share/man/man1/spiegelflug.1.gz \
  ./usr/share/applications/spiegelflug.desktop ./usr/share/xscreensaver/config/spiegelflug.xml \
  ./usr/libexec/spiegelflug/saver_spiegelflug ./usr/share/doc/spiegelflug/copyright \
  ./usr/share/doc/spiegelflug/changelog.gz; do
  if grep -q " $path\$" <<<"$contents"; then
    echo "ok: $path"
  else
    echo "FAIL: the package lacks $path"
    failures=$((failures + 1))
  fi
done
if grep -q ' ./usr/libexec/xscreensaver/spiegelflug -> ../../bin/spiegelflug$' <<<"$contents"; then
  echo "ok: XScreenSaver finds the program in /usr/libexec/xscreensaver"
else
  echo "FAIL: no link to the program in /usr/libexec/xscreensaver"
  failures=$((failures + 1))
fi
# xsecurelock's saver finds the program beside it, wherever the package is unpacked.
dpkg-deb -x "$package" "$work/root"
if help=$("$work/root/usr/libexec/spiegelflug/saver_spiegelflug" --help 2>&1) &&
   grep -q '^Usage: spiegelflug' <<<"$help"; then
  echo "ok: the xsecurelock saver starts the program beside it"
else
  echo "FAIL: the xsecurelock saver: $help"
  failures=$((failures + 1))
fi
# The SDL backend is a module the program loads from its library folder; a run that
# needs it (a window of its own) gets as far as the display, which is not there.
if grep -q ' ./usr/lib/.*spiegelflug/spiegelflug-sdl.so$' <<<"$contents"; then
  echo "ok: the SDL module is in the program's library folder"
else
  echo "FAIL: the package lacks the SDL module"
  failures=$((failures + 1))
fi
windowed=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 \
  "$work/root/usr/bin/spiegelflug" --windows-dir "$work/windows" --window 2>&1)
if grep -q 'cannot open the display' <<<"$windowed" && ! grep -q 'SDL backend' <<<"$windowed"; then
  echo "ok: the installed program loads its SDL module"
else
  echo "FAIL: the installed program's window run: $windowed"
  failures=$((failures + 1))
fi
depends=$(dpkg-deb -f "$package" Depends)
for needed in libsdl2 libx11 libpng16 libgif libfreetype libfontconfig libpixman fonts-liberation2; do
  if grep -q "$needed" <<<"$depends"; then
    echo "ok: depends on $needed"
  else
    echo "FAIL: Depends ($depends) lacks $needed"
    failures=$((failures + 1))
  fi
done
# A package with maintainer scripts or conffiles stays in dpkg's "rc" state after
# `apt remove`; this one needs neither.
dpkg-deb -e "$package" "$work/control"
scripts=$(cd "$work/control" && ls | grep -vx -e control -e md5sums)
if [ -z "$scripts" ]; then
  echo "ok: no maintainer scripts, no conffiles"
else
  echo "FAIL: the package has $(echo $scripts)"
  failures=$((failures + 1))
fi
# The help file is the Windows 3.1 program's own, in Windows-1252 on purpose.
allowed='national-encoding \[usr/share/spiegelflug/ZEMLARO.HLP\]'
lintian --pedantic --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1
findings=$(grep -E '^[EW]: ' "$work/lintian.log" | grep -Ev "$allowed")
if ! grep -qE "$allowed" "$work/lintian.log"; then
  # The listed tag is always there: without it lintian did not get to the package.
  echo "FAIL: lintian did not check the package:"
  cat "$work/lintian.log"
  failures=$((failures + 1))
elif [ -z "$findings" ]; then
  echo "ok: lintian --pedantic: no error or warning but the listed ones"
else
  echo "FAIL: lintian --pedantic:"
  echo "$findings"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "all package checks passed"
