#!/usr/bin/env bash
# The password prompt of the full-screen saver on a virtual X server with the German
# keyboard layout, typed through XTEST: a password with a letter that takes a dead key
# ("Café": the acute accent, then e) is rejected when typed without the accent and
# accepted when the dead key composes it, in the user's UTF-8 locale and in the C locale.
# Usage: keyboard_test.sh PATH/TO/spiegelflug PATH/TO/x11_encode_password
# Exit status 77 (skipped) when Xvfb, xdotool or setxkbmap are missing.
set -uo pipefail

binary="$1"
encode="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../live/lib.sh
. "$here/../live/lib.sh"
require_tools "xvfb, xdotool, x11-xkb-utils" Xvfb xdotool setxkbmap
make_work
saver_pid=""
stop_saver() { [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null; }
at_exit stop_saver

start_xvfb 1024x768 || exit 1
setxkbmap -display "$DISPLAY" de || skip "the German layout cannot be set"

# "Café" in Windows-1252, in the stored encoding.
entry=$("$encode" "$(printf 'Caf\xe9')") || { fail "cannot encode the password"; exit 1; }

# try LOCALE: one saver run; the password typed without the accent must leave it
# running, typed with the dead key it must end it with status 0.
try() {
  local locale="$1"
  rm -rf "$work/windows"
  mkdir -p "$work/windows"
  printf '[Screen Saver.Zemlaro]\r\nintroType=-2\r\n[Screen Saver.Zemlaro Spiegelflug]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=%s\r\n' \
    "$entry" >"$work/windows/control.ini"
  LC_ALL="$locale" "$binary" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
  if ! wait_window >/dev/null; then
    fail "$locale: no saver window appeared"
    cat "$work/saver.log"
    return
  fi
  sleep 0.5
  xdotool key a
  sleep 0.5
  xdotool type --delay 30 cafe
  xdotool key Return
  sleep 0.5
  xdotool key Return
  sleep 0.5
  if running "$saver_pid"; then
    pass "$locale: \"cafe\" without the accent leaves the saver running"
  else
    fail "$locale: \"cafe\" ended the saver"
    saver_pid=""
    return
  fi
  xdotool key a
  sleep 0.5
  xdotool key --delay 30 c a f dead_acute e Return
  expect_status "$locale: the dead key composed the password" 0 "$saver_pid"
  saver_pid=""
}

try C.UTF-8
try C

finish
