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
# shellcheck source=../live/lib.sh
. "$here/../live/lib.sh"
require_tools "xvfb, xdotool, x11-utils, imagemagick" Xvfb xdotool xwininfo import compare
make_work
saver_pid=""
stop_run() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null && wait "$saver_pid" 2>/dev/null
  saver_pid=""
  stop_xvfb
}
at_exit stop_run

# open_in_window DISPLAY COMMAND_LINE: starts the program in a window on a display of
# that size; sets $saver_pid, $window and $size, the window's size.
open_in_window() {
  size="" window=""
  start_xvfb "$1" || return 1
  rm -rf "$work/windows"
  "$binary" --windows-dir "$work/windows" --window "$2" >"$work/run.log" 2>&1 &
  saver_pid=$!
  if ! window=$(wait_window | head -n1) || [ -z "$window" ]; then
    cat "$work/run.log" >&2
    return 1
  fi
  size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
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
# The dialog has painted once its pixels are there: poll until they are.
crop() { convert "$1" -crop "$(identify -format '%wx%h' "$work/dialog.png")+11+6" +repage "$2"; }
convert "$work/headless.png" -crop 278x232+11+6 +repage "$work/dialog.png"
differ=unknown
# dialog_shown: the window shows the headless dialog, 16 pixels (the caret) aside.
dialog_shown() {
  import -window "$window" "$work/window.png" 2>/dev/null || return 1
  crop "$work/window.png" "$work/shown.png"
  differ=$(compare -metric AE "$work/dialog.png" "$work/shown.png" null: 2>&1)
  [ "$differ" -le 16 ] 2>/dev/null
}
if wait_for 30 dialog_shown; then
  pass "the dialog in the window is the headless dialog pixel for pixel ($differ differ: the caret)"
else
  fail "the dialog in the window differs from the headless one in $differ pixels"
fi
stop_run
finish
