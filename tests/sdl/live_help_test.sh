#!/usr/bin/env bash
# Help in configuration mode on a virtual X server at 640x480, driven by xdotool: F1 in
# the change-password dialog opens the help window (its caption in the active colour at
# the right of the screen), Escape closes it and gives the activation back to the
# dialog while the program goes on, and two more Escapes end it with status 1.
# Usage: live_help_test.sh PATH/TO/spiegelflug
# Exit status 77 (skipped) when Xvfb, xdotool or ImageMagick are missing.
set -uo pipefail

binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"

for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/setup-tests installs xvfb, xdotool, imagemagick)"
    exit 77
  fi
done
export LSAN_OPTIONS="suppressions=$here/../live/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work="$(mktemp -d)"
program_pid=""
# shellcheck source=../live/xvfb.sh
. "$here/../live/xvfb.sh"
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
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

# pixel FILE X Y: the colour there, as ImageMagick names it (srgb(0,0,128), ...).
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
navy() { case "$1" in srgb\(0,0,128\)|navy) return 0 ;; *) return 1 ;; esac; }

start_xvfb 640x480 || exit 1
# Without a window manager the keyboard goes to the window under the pointer.
xdotool mousemove 320 240

mkdir -p "$work/windows"
printf '[Screen Saver.Zemlaro Spiegelflug]\r\nPWProtected=1\r\n' >"$work/windows/control.ini"
"$binary" --windows-dir "$work/windows" --screen 640x480 /c >"$work/program.log" 2>&1 &
program_pid=$!
if ! wait_window >/dev/null; then
  fail "no window appeared"
  cat "$work/program.log"
  exit 1
fi
sleep 0.5
# Button 109 is the last tab stop of the configuration dialog; F1 in the dialog it opens.
xdotool key shift+Tab
sleep 0.2
xdotool key space
sleep 0.3
xdotool key F1
sleep 0.5
import -window root "$work/help.png"
# The help window's caption at the right (beyond its text), over the change-password
# dialog's, which is inactive.
if navy "$(pixel "$work/help.png" 620 12)" && ! navy "$(pixel "$work/help.png" 60 41)"; then
  pass "F1 opened the help window in front"
else
  fail "no active help window: $(pixel "$work/help.png" 620 12), dialog $(pixel "$work/help.png" 60 41)"
fi

xdotool key Escape
sleep 0.5
import -window root "$work/closed.png"
if ! kill -0 "$program_pid" 2>/dev/null; then
  fail "closing the help ended the program"
  program_pid=""
elif navy "$(pixel "$work/closed.png" 60 41)"; then
  pass "Escape closed the help; the change-password dialog is active again"
else
  fail "the change-password dialog is not active: $(pixel "$work/closed.png" 60 41)"
fi

if [ -n "$program_pid" ]; then
  xdotool key Escape
  sleep 0.2
  xdotool key Escape
  waited=0
  while kill -0 "$program_pid" 2>/dev/null && [ "$waited" -lt 500 ]; do
    sleep 0.01
    waited=$((waited + 1))
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "the program did not end"
  else
    wait "$program_pid"
    status=$?
    [ "$status" -eq 1 ] && pass "the program ended with status 1" ||
      fail "the program ended with status $status"
  fi
  program_pid=""
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  cat "$work/program.log"
  exit 1
fi
echo "all live help checks passed"
