#!/usr/bin/env bash
# The saver on a virtual X server at 1920x1080, driven by xdotool: its window covers the
# screen, it starts over the grabbed desktop, the intro blackens it and rectangles show,
# a key and a pointer move of 10 pixels end it with status 0, a move of 2 pixels does
# not, SIGTERM ends it with status 143 (128 + 15), and a smaller --screen is shown scaled between
# black bars (where the build has SDL, whose that is).
# Usage: live_test.sh PATH/TO/spiegelflug [PATH/TO/x11_paint_root]
# Exit status 77 (skipped) when Xvfb, xdotool, xwininfo or ImageMagick are missing.
set -uo pipefail

binary="$1"
paint_root="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"

for tool in Xvfb xdotool xwininfo import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/setup installs xvfb, xdotool, x11-utils, imagemagick)"
    exit 77
  fi
done

# Under AddressSanitizer: leaks of the system's libraries behind SDL are not ours.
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

# start_saver INTRO [host options]: runs `spiegelflug /s` with a fresh Windows folder.
start_saver() {
  local intro="$1"
  shift
  rm -rf "$work/windows"
  write_control_ini "$work/windows" "$intro"
  "$binary" --windows-dir "$work/windows" "$@" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
}

# expect_exit WHAT [STATUS]: the saver must end by itself with STATUS (default 0); a hang
# is stopped after 5 s. Prints the time from the call to the exit.
expect_exit() {
  local what="$1" expected="${2:-0}" started status waited=0
  started=$(now_ms)
  while kill -0 "$saver_pid" 2>/dev/null && [ "$waited" -lt 500 ]; do
    sleep 0.01
    waited=$((waited + 1))
  done
  if kill -0 "$saver_pid" 2>/dev/null; then
    kill "$saver_pid"
    wait "$saver_pid" 2>/dev/null
    saver_pid=""
    fail "$what: the saver did not end"
    return
  fi
  wait "$saver_pid"
  status=$?
  saver_pid=""
  if [ "$status" -eq "$expected" ]; then
    pass "$what: ended with status $status after $(( $(now_ms) - started )) ms"
  else
    fail "$what: ended with status $status"
    cat "$work/saver.log"
  fi
}

# fraction_lit FILE [CROP]: the share of pixels that are not black.
fraction_lit() {
  convert "$1" ${2:+-crop "$2"} -colorspace gray -threshold 1% -format '%[fx:mean]' info:
}

start_xvfb 1920x1080 || exit 1
if [ -n "$paint_root" ]; then
  "$paint_root" || fail "paint_root could not paint the desktop"
fi
# The pointer starts where the tests of the movement expect it.
xdotool mousemove 100 100

# 1. The window, the grab, the intro and the rectangles.
start_saver -3
if ! window=$(wait_window); then
  fail "no saver window appeared"
  cat "$work/saver.log"
else
  count=$(echo "$window" | wc -l)
  [ "$count" -eq 1 ] && pass "one saver window" || fail "$count saver windows"
  geometry=$(xwininfo -id "$(echo "$window" | head -n1)")
  x=$(echo "$geometry" | awk '/Absolute upper-left X/ {print $4}')
  y=$(echo "$geometry" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(echo "$geometry" | awk '/Width:/ {print $2}')
  h=$(echo "$geometry" | awk '/Height:/ {print $2}')
  if [ "$x $y $w $h" = "0 0 1920 1080" ]; then
    pass "the window covers the screen"
  else
    fail "the window lies at $x,$y size ${w}x${h}"
  fi
fi
sleep 3
import -window root "$work/no_intro.png"
kill -TERM "$saver_pid"
expect_exit "SIGTERM" 143
if [ -n "$paint_root" ]; then
  # Without an intro the rectangles lie over the desktop: the stripes must still show.
  lit=$(fraction_lit "$work/no_intro.png")
  if awk "BEGIN {exit !($lit > 0.9)}"; then
    pass "the saver started over the grabbed desktop (lit $lit)"
  else
    fail "the grabbed desktop is not on the screen (lit $lit)"
  fi
fi

start_saver -2
wait_window >/dev/null || fail "no saver window for the intro run"
sleep 3
import -window root "$work/intro.png"
lit=$(fraction_lit "$work/intro.png")
# Black at once, then the rectangles: coloured outlines on black.
if awk "BEGIN {exit !($lit > 0 && $lit < 0.2)}"; then
  pass "the intro turned the screen black and rectangles show (lit $lit)"
else
  fail "expected coloured rectangles on black, lit $lit"
fi

# 2. A key ends the saver.
started=$(now_ms)
xdotool key a
expect_exit "key press"
echo "key press to exit: $(( $(now_ms) - started )) ms"

# 3. A pointer move of 2 pixels does not end it, one of 10 does.
start_saver -2
wait_window >/dev/null || fail "no saver window for the pointer run"
sleep 0.5
xdotool mousemove 100 100
sleep 0.2
xdotool mousemove 102 100
sleep 0.5
if kill -0 "$saver_pid" 2>/dev/null; then
  pass "a move of 2 pixels leaves the saver running"
else
  fail "a move of 2 pixels ended the saver"
  saver_pid=""
fi
if [ -n "$saver_pid" ]; then
  xdotool mousemove 112 100
  expect_exit "a move of 10 pixels"
fi

# 4. A smaller screen is shown scaled, with the aspect ratio kept: 640x480 on 1920x1080
# is 1440x1080 in the middle, black bars of 240 pixels at each side.
# The scaled screen is SDL's: a build without it has none to show.
if [ "${SPIEGELFLUG_SDL:-ON}" = OFF ]; then
  echo "skip: --screen needs the SDL backend, which this build has not"
else
  start_saver -3 --screen 640x480
  wait_window >/dev/null || fail "no saver window for the scaled run"
  sleep 1.5
  import -window root "$work/scaled.png"
  left=$(fraction_lit "$work/scaled.png" 240x1080+0+0)
  middle=$(fraction_lit "$work/scaled.png" 1440x1080+240+0)
  if awk "BEGIN {exit !($left == 0 && $middle > 0.5)}"; then
    pass "--screen 640x480 is shown scaled between black bars"
  else
    fail "--screen 640x480: bar lit $left, picture lit $middle"
  fi
  xdotool key Escape
  expect_exit "Escape in the scaled run"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all live checks passed"
