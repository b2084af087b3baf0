#!/usr/bin/env bash
# A window of its own (--window) shows the screen at a whole multiple, so every pixel
# stays a sharp block: the saver's 640x480 screen at the largest multiple that fits the
# display, the configuration on its own in a window just large enough for its dialogs at
# 1:1. On a 1280x800 display the configuration dialog in the window must show exactly
# the pixels of the headless picture of the same dialog (the edit field's blinking
# caret aside).
# Usage: window_size_test.sh PATH/TO/spiegelflug PATH/TO/dialog_preview
# Exit status 77 (skipped) when Xvfb, xdotool, xwininfo or ImageMagick are missing.
set -uo pipefail

binary="$1"
dialog_preview="$2"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool xwininfo import compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/setup-tests installs xvfb, xdotool, x11-utils, imagemagick)"
    exit 77
  fi
done
export LSAN_OPTIONS="suppressions=$here/../live/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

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

# open_in_window DISPLAY COMMAND_LINE: starts the program in a window on a display of
# that size; sets $saver_pid, $window and $size, the window's size.
open_in_window() {
  size="" window=""
  start_xvfb "$1" || return 1
  rm -rf "$work/windows"
  "$binary" --windows-dir "$work/windows" --window "$2" >"$work/run.log" 2>&1 &
  saver_pid=$!
  # wait_window gives up after 5 s; a busy machine gets 20.
  local tries
  for tries in 1 2 3 4; do
    window=$(wait_window | head -n1)
    [ -n "$window" ] && break
  done
  if [ -z "$window" ]; then
    cat "$work/run.log" >&2
    return 1
  fi
  size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
}
stop_run() {
  kill "$saver_pid" 2>/dev/null
  wait "$saver_pid" 2>/dev/null
  saver_pid=""
  stop_xvfb
}

while read -r display line expected; do
  open_in_window "$display" "$line"
  [ "$size" = "$expected" ] && pass "$line on $display: a window of $size" ||
    fail "$line on $display: a window of '$size', not $expected"
  stop_run
done <<'CASES'
1280x800  /s 640x480
1920x1200 /s 1280x960
1024x600  /s 640x480
1280x800  /c 400x344
3840x2160 /c 400x344
CASES

# The dialog's pixels, in the window and headless.
"$dialog_preview" 2003 "$work/headless.png" || fail "dialog_preview failed"
open_in_window 1280x800 /c
# The dialog has painted once its caption shows: wait for the title bar's blue.
deadline=$((SECONDS + 20))
crop() { convert "$1" -crop "$(identify -format '%wx%h' "$work/dialog.png")+11+6" +repage "$2"; }
convert "$work/headless.png" -crop 278x232+11+6 +repage "$work/dialog.png"
differ=unknown
while [ $SECONDS -lt $deadline ]; do
  import -window "$window" "$work/window.png" 2>/dev/null || continue
  crop "$work/window.png" "$work/shown.png"
  differ=$(compare -metric AE "$work/dialog.png" "$work/shown.png" null: 2>&1)
  [ "$differ" -le 16 ] 2>/dev/null && break
  sleep 0.2
done
if [ "$differ" -le 16 ] 2>/dev/null; then
  pass "the dialog in the window is the headless dialog pixel for pixel ($differ differ: the caret)"
else
  fail "the dialog in the window differs from the headless one in $differ pixels"
fi
stop_run
[ "$failures" -eq 0 ] || exit 1
echo "all checks passed"
