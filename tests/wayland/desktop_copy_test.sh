#!/usr/bin/env bash
# The saver's first picture under sway is the desktop that lay on each output, pixel for
# pixel: on each of two outputs (800x600 and 640x480 side by side) a window of another
# client shows a pattern that differs at every place, its top rows changing colour at
# every frame; a saver whose first tick lies a minute away (Speed -1, 65535 ms) must
# stop the change and show exactly the pattern below those rows:
#   - with --monitors each (the owner on the first output, a drawing-only saver on the
#     second, each copying its own output);
#   - with --monitors span (one saver copying both outputs into one screen).
# A copy that is shifted, flipped, of swapped channels or not the output's fails.
# Usage: desktop_copy_test.sh PATH/TO/spiegelflug PATH/TO/wayland_test_client
# Exit status 77 (skipped) when sway, grim, wtype or ImageMagick are missing.
set -uo pipefail

binary="$1"
client="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../live/lib.sh
. "$here/../live/lib.sh"
require_tools "sway, grim, wtype, imagemagick" sway swaymsg grim wtype setpriv convert compare
# sway refuses root, so the test runs it as nobody, which needs root to arrange.
[ "$(id -u)" -eq 0 ] || skip "the test must run as root to start sway as another user"

make_work
chmod 755 "$work"
saver_pid=""
window_pids=""
stop_clients() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  # shellcheck disable=SC2086
  [ -n "$window_pids" ] && kill $window_pids 2>/dev/null
}
at_exit stop_clients

# The rows at the top of the test client's ticking window that change at every frame.
ticking_rows=8
shot() { grim -o "$1" -t ppm "$2" 2>/dev/null; }
# differing A B: how many pixels of two pictures differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# body FILE OUT: the picture below the ticking rows.
body() { convert "$1" -crop "+0+$ticking_rows" +repage "$2"; }

start_sway || exit 1
outputs="$SWAY_OUTPUT_1 $SWAY_OUTPUT_2"

# ticking OUTPUT: two shots in a row differ (the desktop alone stands still): the ticking
# window lies there, and from now on a still picture can only be the saver's.
ticking() {
  shot "$1" "$work/tick_a.ppm" && shot "$1" "$work/tick_b.ppm" || return 1
  [ "$(differing "$work/tick_a.ppm" "$work/tick_b.ppm")" != 0 ]
}
for output in $outputs; do
  swaymsg -q "focus output $output"
  "$client" ticking >/dev/null 2>&1 &
  window_pids="$window_pids $!"
  if wait_for 30 ticking "$output"; then
    body "$work/tick_b.ppm" "$work/$output.body.ppm"
  else
    fail "no ticking window on $output"
  fi
done

# still_copy OUTPUT: three shots in a row alike (a window ticks at every frame, so the
# saver covers the output), and below the ticking rows the pattern that lay there; sets
# $still and $wrong, the pixels that differ between the shots and from the pattern.
still_copy() {
  local n
  for n in 1 2 3; do shot "$1" "$work/still$n.ppm" || return 1; done
  still=$(( $(differing "$work/still1.ppm" "$work/still2.ppm") + $(differing "$work/still2.ppm" "$work/still3.ppm") ))
  body "$work/still3.ppm" "$work/still.body.ppm"
  wrong=$(differing "$work/still.body.ppm" "$work/$1.body.ppm")
  [ "$still" = 0 ] && [ "$wrong" = 0 ]
}

for monitors in each span; do
  rm -rf "$work/windows"
  write_control_ini "$work/windows" 3
  printf '[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=-1\r\n' >>"$work/windows/control.ini"
  "$binary" --windows-dir "$work/windows" --monitors "$monitors" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
  for output in $outputs; do
    still="" wrong=""
    if wait_for 30 still_copy "$output"; then
      pass "--monitors $monitors: $output shows the desktop that lay there, every pixel"
    else
      fail "--monitors $monitors: $output: ${still:-?} pixels changed between shots, ${wrong:-?} differ from the desktop"
      cat "$work/saver.log"
    fi
  done
  wtype -s 300 -k Escape
  expect_status "--monitors $monitors: Escape" 0 "$saver_pid" || cat "$work/saver.log"
  saver_pid=""
done

finish
