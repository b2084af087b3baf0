#!/usr/bin/env bash
# The saver under a headless sway with two outputs of different sizes (800x600 and
# 640x480 side by side), photographed with grim and driven with wtype and a virtual
# pointer of the test's own:
#   - after /s both outputs show the saver's rectangles centred on them and nothing of
#     the desktop's colour; a key ends every instance with status 0;
#   - a pointer move of 3 pixels leaves it running, one of more ends it;
#   - with PWProtected=1 a window of another client opened on either output stays below
#     the saver and gets none of the keys; the right password (typed after letters
#     that a held Backspace takes back, its ü with the dead key, then u) ends the saver,
#     a wrong one shows the notice;
#   - the push intro starts from the compositor's real desktop (screencopy): its first
#     frames show the desktop's colour moving;
#   - --monitors span covers both with one saver, --monitors primary leaves the second;
#   - without the layer shell (SPIEGELFLUG_WAYLAND_SHELL=xdg) full-screen windows cover
#     both outputs and a key ends the saver.
# Usage: live_test.sh PATH/TO/spiegelflug PATH/TO/wayland_test_client
# Exit status 77 (skipped) when sway, grim, wtype or ImageMagick are missing.
set -uo pipefail

binary="$1"
client="$2"
here="$(cd "$(dirname "$0")" && pwd)"

for tool in sway grim wtype setpriv convert compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/setup-tests installs sway, grim, wtype, imagemagick)"
    exit 77
  fi
done
if [ "$(id -u)" -ne 0 ]; then
  # sway refuses root, so the test runs it as nobody, which needs root to arrange.
  echo "SKIP: the test must run as root to start sway as another user"
  exit 77
fi

# wtype reads its text in the locale's encoding.
export LC_ALL=C.UTF-8
export LSAN_OPTIONS="suppressions=$here/../live/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work="$(mktemp -d)"
chmod 755 "$work"
saver_pid=""
window_pid=""
holder_pid=""
# shellcheck source=sway.sh
. "$here/sway.sh"
# shellcheck source=../live/xvfb.sh
. "$here/../live/xvfb.sh"  # now_ms, write_control_ini
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null
  stop_sway
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# shot OUTPUT FILE: a screenshot of one output.
shot() { grim -o "$1" -t ppm "$2"; }

# share FILE COLOUR: the share of the picture's pixels that have the colour (#RRGGBB).
share() {
  convert "$1" -fuzz 3% -fill black +opaque "$2" -fill white -opaque "$2" \
    -colorspace gray -format '%[fx:mean]' info:
}
desktop="#204080"

# lit FILE: the share of pixels that are not black.
lit() { convert "$1" -colorspace gray -threshold 1% -format '%[fx:mean]' info:; }

# wait_share OUTPUT COLOUR LOW HIGH: waits up to 5 s until the output's share of the
# colour lies within [LOW, HIGH].
wait_share() {
  local tries=0 s
  while [ "$tries" -lt 100 ]; do
    shot "$1" "$work/wait.ppm" && s=$(share "$work/wait.ppm" "$2")
    awk "BEGIN {exit !(${s:-0} >= $3 && ${s:-0} <= $4)}" && return 0
    tries=$((tries + 1))
    sleep 0.05
  done
  return 1
}

# start_saver INTRO [PROFILE LINES]: `spiegelflug /s` with a fresh Windows folder.
start_saver() {
  local intro="$1"
  shift
  rm -rf "$work/windows"
  write_control_ini "$work/windows" "$intro"
  for line in "$@"; do printf '%s\r\n' "$line" >>"$work/windows/control.ini"; done
  "$binary" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
}

# expect_exit WHAT [STATUS]: the saver must end by itself with STATUS (default 0) within 5 s.
expect_exit() {
  local what="$1" expected="${2:-0}" status waited=0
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
  local left
  left=$(pgrep -f "^$binary " || true)
  if [ "$status" -eq "$expected" ] && [ -z "$left" ]; then
    pass "$what: ended with status $status"
  else
    fail "$what: ended with status $status${left:+, processes left: $left}"
    cat "$work/saver.log"
    [ -n "$left" ] && kill $left
  fi
}

expect_running() {
  if kill -0 "$saver_pid" 2>/dev/null; then
    pass "$1: the saver runs on"
  else
    fail "$1: the saver ended"
    cat "$work/saver.log"
    saver_pid=""
  fi
}

# centred FILE WIDTH HEIGHT: the lit pixels' bounding box has its centre within 2 pixels
# of the picture's centre (the rectangles are mirrored about the centre lines).
centred() {
  local box w h x y
  box=$(convert "$1" -bordercolor black -border 1 -fuzz 2% -trim -format '%w %h %X %Y' info:)
  read -r w h x y <<<"$box"
  x=${x#+} y=${y#+}
  awk -v w="$w" -v h="$h" -v x="$x" -v y="$y" -v W="$2" -v H="$3" \
    'function abs(v) {return v < 0 ? -v : v}
     BEGIN {cx = x - 1 + w / 2; cy = y - 1 + h / 2; exit !(w > 4 && h > 4 && abs(cx - W / 2) <= 2 && abs(cy - H / 2) <= 2)}'
}

# The outputs that the saver covers.
covered="1 2"

start_sway || exit 1
# The desktop must be on both outputs before a copy of it can show.
wait_share "$SWAY_OUTPUT_1" "$desktop" 0.99 1 && wait_share "$SWAY_OUTPUT_2" "$desktop" 0.99 1 ||
  fail "the desktop's colour did not appear"

# 1. The push intro starts from the real desktop: the colour moves down, black follows.
start_saver 3
shares=""
for _ in $(seq 12); do
  shot "$SWAY_OUTPUT_1" "$work/intro.ppm"
  shares="$shares $(share "$work/intro.ppm" "$desktop")"
done
# Never growing, and at least three different shares between all and none.
if echo "$shares" | awk '{n = 0; for (i = 1; i <= NF; ++i) if ($i > 0.05 && $i < 0.999 && $i != $(i - 1)) ++n;
                          for (i = 2; i <= NF; ++i) if ($i > $(i - 1) + 0.001) exit 1; exit !(n >= 3)}'; then
  pass "the push intro moves the compositor's desktop (its colour's share:$shares)"
else
  fail "the push intro did not move the desktop (its colour's share:$shares)"
fi
kill -TERM "$saver_pid"
expect_exit "SIGTERM" 143

# 2. Every output covered, the rectangles centred on each; a key ends every instance.
start_saver -2
sleep 2
for n in $covered; do
  output_var="SWAY_OUTPUT_$n" size_var="SWAY_SIZE_$n"
  output="${!output_var}" size="${!size_var}"
  shot "$output" "$work/out$n.ppm"
  s=$(share "$work/out$n.ppm" "$desktop")
  l=$(lit "$work/out$n.ppm")
  if awk "BEGIN {exit !($s == 0 && $l > 0 && $l < 0.3)}" && centred "$work/out$n.ppm" "${size%x*}" "${size#*x}"; then
    pass "$output ($size): the saver's rectangles, centred, none of the desktop (lit $l)"
  else
    fail "$output ($size): desktop share $s, lit $l, bounding box $(convert "$work/out$n.ppm" -bordercolor black -border 1 -fuzz 2% -trim -format '%wx%h%X%Y' info:)"
  fi
done
wtype -s 300 -k Escape
expect_exit "Escape"

# 3. A pointer move of 3 pixels leaves the saver running, one of 10 more ends it: over
# the first output (its own surface) and over the second (the owner's clear surface
# below the drawing-only saver there).
for n in $covered; do
  output_var="SWAY_OUTPUT_$n"
  [ "$n" = 2 ] && "$client" pointer "${SWAY_SIZE_1%x*},100"  # onto the second output
  start_saver -2
  sleep 0.7
  "$client" pointer 1,0 || fail "the virtual pointer did not move"
  "$client" pointer 3,0
  sleep 0.5
  expect_running "a pointer move of 3 pixels over ${!output_var}"
  if [ -n "$saver_pid" ]; then
    "$client" pointer 10,0
    expect_exit "a pointer move of 13 pixels over ${!output_var}"
  fi
done

# 4. Protection: another client's windows stay below and get no key; the password.
encoded=$'\x92\xf3\x48\xbc\x34\x37'  # EncodePassword("Kühl42") in Windows-1252
protect=("[Screen Saver.Zemlaro Spiegelflug]" "PWProtected=1" "[ScreenSaver]" "Password=$encoded")
start_saver -2 "${protect[@]}"
sleep 0.7
# A client's window takes the keyboard only where the seat has one when it maps, and
# keeps it only while one lasts: a virtual keyboard stays from before the windows map
# until the check has seen keys reach them once the saver is gone.
wtype -s 600000 -k F13 &
holder_pid=$!
sleep 0.5
for n in $covered; do
  output_var="SWAY_OUTPUT_$n"
  output="${!output_var}"
  swaymsg -q "focus output $output" 2>/dev/null
  "$client" window FF0000 >"$work/window$n.log" 2>&1 &
  window_pid="$window_pid $!"
done
sleep 0.7
for n in $covered; do
  output_var="SWAY_OUTPUT_$n"
  shot "${!output_var}" "$work/protected$n.ppm"
  red=$(share "$work/protected$n.ppm" "#FF0000")
  [ "$red" = 0 ] && pass "${!output_var}: the other client's window stays below the saver" ||
    fail "${!output_var}: the other client's window shows (share $red)"
done
wtype -s 300 -k space
sleep 0.5
shot "$SWAY_OUTPUT_1" "$work/prompt.ppm"
wtype -s 300 falsch -k Return
sleep 0.7
shot "$SWAY_OUTPUT_1" "$work/notice.ppm"
expect_running "a wrong password"
# The prompt and then the notice in its place: a dialog face (white) both times, and a
# different picture.
face_prompt=$(share "$work/prompt.ppm" "#FFFFFF")
face_notice=$(share "$work/notice.ppm" "#FFFFFF")
differ=$(compare -metric AE "$work/prompt.ppm" "$work/notice.ppm" null: 2>&1 || true)
if awk "BEGIN {exit !($face_prompt > 0.02 && $face_notice > 0.02 && ${differ%% *} > 1000)}"; then
  pass "a wrong password shows the notice"
else
  fail "no notice after a wrong password (face $face_prompt, then $face_notice; $differ pixels differ)"
fi
wtype -s 300 -k Return  # answers the notice
sleep 0.5
wtype -s 300 -k space
sleep 0.5
# Three letters too many, taken back by holding Backspace: the compositor sends no
# repeats, the saver makes them. Then "Kühl42", the ü composed from the dead diaeresis
# and u.
wtype -s 300 abc -P BackSpace -s 1500 -p BackSpace
wtype -s 300 k -k dead_diaeresis uhl42 -k Return
expect_exit "the right password, after a held Backspace, composed with a dead key"
keys=$(cat "$work"/window*.log | grep -c '^key' || true)
# Keys typed now reach a window: without the saver the check above would have seen them.
wtype -s 300 -k a -k b
after=0
for _ in $(seq 100); do
  after=$(cat "$work"/window*.log | grep -c '^key' || true)
  [ "$after" -gt "$keys" ] && break
  sleep 0.05
done
if [ "$keys" -eq 0 ] && [ "$after" -gt 0 ]; then
  pass "the other client got no key while the saver ran, and $after once it ended"
else
  fail "the other client got $keys keys while the saver ran, $after in all"
fi
kill "$holder_pid" $window_pid 2>/dev/null
window_pid=""

# 5. --monitors span: one saver over both outputs, mirrored about the box's centre;
# --monitors primary: the other output keeps the desktop.
rm -rf "$work/windows"
write_control_ini "$work/windows" -2
"$binary" --windows-dir "$work/windows" --monitors span /s >"$work/saver.log" 2>&1 &
saver_pid=$!
sleep 1.5
grim -t ppm "$work/span.ppm"
s1=$(shot "$SWAY_OUTPUT_1" "$work/span1.ppm" && share "$work/span1.ppm" "$desktop")
s2=$(shot "$SWAY_OUTPUT_2" "$work/span2.ppm" && share "$work/span2.ppm" "$desktop")
width=$(( ${SWAY_SIZE_1%x*} + ${SWAY_SIZE_2%x*} ))
# Where both outputs lie (the rows of the lower one) the outlines are mirrored about the
# box's vertical centre line.
strip="${width}x${SWAY_SIZE_2#*x}+0+0"
box=$(convert "$work/span.ppm" -crop "$strip" +repage -bordercolor black -border 1 -fuzz 2% -trim -format '%w %X' info:)
read -r box_width box_x <<<"$box"
if awk "BEGIN {exit !($s1 == 0 && $s2 == 0)}" &&
   awk -v w="$box_width" -v x="${box_x#+}" -v W="$width" \
     'BEGIN {c = x - 1 + w / 2 - W / 2; exit !(w > W / 2 && c <= 2 && c >= -2)}'; then
  pass "--monitors span: one saver over both outputs, mirrored about the middle of the $width pixels"
else
  fail "--monitors span: desktop shares $s1 and $s2, lit columns $box_width from $box_x"
fi
wtype -s 300 -k Escape
expect_exit "Escape in the spanning saver"
"$binary" --windows-dir "$work/windows" --monitors primary /s >"$work/saver.log" 2>&1 &
saver_pid=$!
sleep 1
s1=$(shot "$SWAY_OUTPUT_1" "$work/primary1.ppm" && share "$work/primary1.ppm" "$desktop")
s2=$(shot "$SWAY_OUTPUT_2" "$work/primary2.ppm" && share "$work/primary2.ppm" "$desktop")
if awk "BEGIN {exit !($s1 == 0 && $s2 > 0.99)}"; then
  pass "--monitors primary: $SWAY_OUTPUT_2 keeps the desktop"
else
  fail "--monitors primary: desktop shares $s1 and $s2"
fi
wtype -s 300 -k Escape
expect_exit "Escape with --monitors primary"

# 6. Full-screen windows where the layer shell is not used: one saver spans the outputs,
# so that every key reaches it.
SPIEGELFLUG_WAYLAND_SHELL=xdg start_saver -2
sleep 1
for n in $covered; do
  output_var="SWAY_OUTPUT_$n"
  shot "${!output_var}" "$work/window$n.ppm"
  s=$(share "$work/window$n.ppm" "$desktop")
  l=$(lit "$work/window$n.ppm")
  if awk "BEGIN {exit !($s == 0 && $l > 0)}"; then
    pass "a full-screen window covers ${!output_var} (lit $l)"
  else
    fail "the full-screen window on ${!output_var}: desktop share $s, lit $l"
  fi
done
wtype -s 300 -k Escape
expect_exit "Escape in the full-screen windows"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all Wayland live checks passed"
