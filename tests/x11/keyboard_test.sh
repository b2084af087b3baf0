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

for tool in Xvfb xdotool setxkbmap; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/setup-tests installs xvfb, xdotool, x11-xkb-utils)"
    exit 77
  fi
done

work="$(mktemp -d)"
saver_pid=""
# shellcheck source=../live/xvfb.sh
. "$here/../live/xvfb.sh"
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

start_xvfb 1024x768 || exit 1
setxkbmap -display "$DISPLAY" de || { echo "SKIP: the German layout cannot be set"; exit 77; }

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
  if kill -0 "$saver_pid" 2>/dev/null; then
    pass "$locale: \"cafe\" without the accent leaves the saver running"
  else
    fail "$locale: \"cafe\" ended the saver"
    saver_pid=""
    return
  fi
  xdotool key a
  sleep 0.5
  xdotool key --delay 30 c a f dead_acute e Return
  local waited=0
  while kill -0 "$saver_pid" 2>/dev/null && [ "$waited" -lt 300 ]; do
    sleep 0.01
    waited=$((waited + 1))
  done
  if kill -0 "$saver_pid" 2>/dev/null; then
    fail "$locale: the accent typed with the dead key was not taken"
    kill "$saver_pid"
    wait "$saver_pid" 2>/dev/null
  else
    wait "$saver_pid"
    local status=$?
    [ "$status" -eq 0 ] && pass "$locale: the dead key composed the password, status 0" ||
      fail "$locale: the saver ended with status $status"
  fi
  saver_pid=""
}

try C.UTF-8
try C

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all keyboard checks passed"
