#!/usr/bin/env bash
# The saver drawn into a window of another program, as a screen-saver framework hands one
# over: a small client of the test's own (x11_test_window) owns the window. The window
# shows the intro and then the rectangles, and starts from the framework's desktop
# picture where the window carries one; SIGTERM and the window's destruction end the
# saver with status 0; a new size starts it anew at that size; one copy runs per window
# (a second in the same window ends at once, copies in other windows run), and copies
# that start together write introType without losing a byte of control.ini; --root
# takes its window from XSCREENSAVER_WINDOW; --preview opens a window of its own; a
# server of 16-bit colour gets converted pixels; a server without shared memory
# (MIT-SHM, as a remote display) gets the pixels through the connection, in a window
# of another program and at full screen.
# Usage: embed_test.sh PATH/TO/spiegelflug PATH/TO/x11_test_window
# Exit status 77 (skipped) when Xvfb, xwininfo or ImageMagick are missing.
set -uo pipefail

binary="$1"
test_window="$2"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xwininfo import convert compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/setup-tests installs xvfb, imagemagick)"
    exit 77
  fi
done
export LSAN_OPTIONS="suppressions=$here/../live/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work="$(mktemp -d)"
# shellcheck source=../live/xvfb.sh
. "$here/../live/xvfb.sh"
# shellcheck source=x11_checks.sh
. "$here/x11_checks.sh"
cleanup() {
  stop_all
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb 800x600 || exit 1

# 1. The intro (interleaved frames, about 40 ticks of 20 ms), then the rectangles.
mkdir -p "$work/windows"
printf '[Screen Saver.Zemlaro]\r\nintroType=1\r\n[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=20\r\n' \
  >"$work/windows/control.ini"
open_window main 400 300 50 50 || exit 1
start_saver one "$work/windows" --window-id "$(window_id main)"
# The desktop picture shows until the intro has turned it black; catch it on the way.
early=0
for _ in $(seq 40); do
  import -window "$(window_id main)" "$work/early.png"
  early=$(fraction_lit "$work/early.png")
  awk "BEGIN {exit !($early > 0.4)}" && break
  sleep 0.03
done
sleep 2.5
late=$(await_lit "$(window_id main)" "$work/late.png" 0.005 0.3)
if awk "BEGIN {exit !($early > 0.4)}"; then
  pass "the intro starts over the desktop picture (lit $early)"
else
  fail "the intro should start over the desktop picture, lit $early"
fi
if awk "BEGIN {exit !($late > 0.005 && $late < 0.3)}"; then
  pass "then rectangles on black (lit $late)"
else
  fail "expected rectangles on black after the intro, lit $late"
fi
expect_mirrored "$work/late.png" "the rectangles are mirrored about the window's centre"

# 2. The framework's desktop picture, where it offers one, is the intro's start: with no
# intro the rectangles fly over it. The colour is a 24-bit server's pixel value.
write_control_ini "$work/shot-windows" -3
open_window shot 200 150 500 50 0x00C000 || exit 1
start_saver shot "$work/shot-windows" --window-id "$(window_id shot)"
sleep 1
import -window "$(window_id shot)" "$work/shot.png"
green=$(convert "$work/shot.png" -fill black +opaque 'rgb(0,192,0)' -colorspace gray \
  -threshold 1% -format '%[fx:mean]' info:)
if awk "BEGIN {exit !($green > 0.6)}"; then
  pass "the saver starts over the framework's desktop picture (green $green)"
else
  fail "the framework's desktop picture is not on the screen (green $green)"
fi
stop_saver shot TERM
expect_exit shot 0 "SIGTERM over the framework's picture" 1000

# 2b. One copy per window: a second one in the same window ends at once.
start_saver same "$work/windows" --window-id "$(window_id main)"
expect_exit same 0 "a second copy in the same window" 2000

# 3. A new size starts the saver anew at that size.
resize_window main 300 200
for _ in $(seq 100); do grep -q "starts anew" "$(saver_log one)" && break; sleep 0.1; done
if grep -q "starts anew" "$(saver_log one)"; then
  pass "a new size starts the saver anew"
else
  fail "no new start after the resize"
fi
sleep 2
lit=$(await_lit "$(window_id main)" "$work/resized.png" 0.005 0.5)
size=$(identify -format '%wx%h' "$work/resized.png")
[ "$size" = "300x200" ] || fail "the window is $size after the resize"
if awk "BEGIN {exit !($lit > 0.005 && $lit < 0.5)}"; then
  pass "the new start draws into the whole window (lit $lit)"
else
  fail "after the resize, lit $lit"
fi
expect_mirrored "$work/resized.png" "the new start's rectangles are mirrored about the new centre"

# 4. SIGTERM ends it with status 0 at once.
stop_saver one TERM
expect_exit one 0 "SIGTERM" 1000

# 5. The window's destruction ends it with status 0.
start_saver one "$work/windows" --window-id "$(window_id main)"
sleep 0.5
destroy_window main
expect_exit one 0 "the window's destruction" 1000

# 6. Copies in four windows run at once; starting together, they write the missing
# introType once and keep every other byte of control.ini.
mkdir -p "$work/shared"
printf '; kept\r\n[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=20\r\n' >"$work/shared/control.ini"
for n in 1 2 3 4; do
  open_window "w$n" 160 120 $((n * 170)) 400 || exit 1
done
for n in 1 2 3 4; do
  start_saver "s$n" "$work/shared" -window-id "$(window_id "w$n")"
done
sleep 1.5
running=0
for n in 1 2 3 4; do saver_running "s$n" && running=$((running + 1)); done
[ "$running" -eq 4 ] && pass "four copies run in four windows" || fail "$running of 4 copies run"
intro_lines=$(grep -c '^introType=-1' "$work/shared/control.ini")
if [ "$intro_lines" -eq 1 ] && grep -q '^; kept' "$work/shared/control.ini" &&
   grep -q '^Speed=20' "$work/shared/control.ini"; then
  pass "introType written once, the rest of control.ini kept"
else
  fail "control.ini after four starts: $(tr '\r\n' '  ' <"$work/shared/control.ini")"
fi
for n in 1 2 3 4; do stop_saver "s$n" INT; done
for n in 1 2 3 4; do expect_exit "s$n" 0 "SIGINT to copy $n" 1000; done

# 7. --root draws into the window that XSCREENSAVER_WINDOW names; a bad value is refused.
write_control_ini "$work/windows" -2
XSCREENSAVER_WINDOW="$(window_id w1)" start_saver root "$work/windows" -root
sleep 1.5
lit=$(await_lit "$(window_id w1)" "$work/root.png" 0.005 0.5)
if awk "BEGIN {exit !($lit > 0.005 && $lit < 0.5)}"; then
  pass "--root draws into \$XSCREENSAVER_WINDOW (lit $lit)"
else
  fail "--root with \$XSCREENSAVER_WINDOW: lit $lit"
fi
stop_saver root TERM
expect_exit root 0 "SIGTERM to the --root saver" 1000
XSCREENSAVER_WINDOW=window start_saver bad "$work/windows" --root
expect_exit bad 2 "a bad XSCREENSAVER_WINDOW" 2000
grep -q "XSCREENSAVER_WINDOW is not a window id" "$(saver_log bad)" ||
  fail "no message for the bad XSCREENSAVER_WINDOW"
start_saver gone "$work/windows" --window-id 0x1fffff0
expect_exit gone 2 "a window that does not exist" 2000

# 8. The preview: a window of its own, 320x240 unless --screen says otherwise.
for size in 320x240 200x150; do
  write_control_ini "$work/windows" -2
  if [ "$size" = 320x240 ]; then
    start_saver preview "$work/windows" --preview
  else
    start_saver preview "$work/windows" --preview --screen "$size"
  fi
  preview=""
  for _ in $(seq 100); do
    preview=$(xwininfo -root -tree 2>/dev/null | awk '/"Spiegelflug"/ {print $1; exit}')
    [ -n "$preview" ] && break
    sleep 0.05
  done
  if [ -z "$preview" ]; then
    fail "--preview $size: no window"
  else
    sleep 1.5
    lit=$(await_lit "$preview" "$work/preview.png" 0.005 0.5)
    got=$(identify -format '%wx%h' "$work/preview.png")
    if [ "$got" = "$size" ] && lit_between "$lit" 0.005 0.5; then
      pass "--preview: a window of $size with the saver in it (lit $lit)"
    else
      fail "--preview: a window of $got, lit $lit (expected $size)"
    fi
  fi
  stop_saver preview TERM
  expect_exit preview 0 "SIGTERM to the preview" 1000
done

# 9. A server of 16-bit colour: the pixels are converted for the window.
stop_all
stop_xvfb
start_xvfb 640x480 16 || exit 1
write_control_ini "$work/windows" -2
open_window deep16 320 240 0 0 || exit 1
start_saver deep16 "$work/windows" --window-id "$(window_id deep16)"
sleep 1.5
lit=$(await_lit "$(window_id deep16)" "$work/deep16.png" 0.005 0.5)
lit_between "$lit" 0.005 0.5 && pass "16-bit colour: rectangles on black (lit $lit)" ||
  fail "16-bit colour: lit $lit"
expect_mirrored "$work/deep16.png" "16-bit colour: the rectangles are mirrored"
stop_saver deep16 TERM
expect_exit deep16 0 "SIGTERM at 16-bit colour" 1000

# 10. A server without shared memory: the same picture, sent through the connection.
stop_all
stop_xvfb
start_xvfb 640x480 24 -extension MIT-SHM || exit 1
open_window noshm 320 240 0 0 || exit 1
start_saver noshm "$work/windows" --window-id "$(window_id noshm)"
sleep 1.5
lit=$(await_lit "$(window_id noshm)" "$work/noshm.png" 0.005 0.5)
lit_between "$lit" 0.005 0.5 && pass "no shared memory: rectangles on black in the window (lit $lit)" ||
  fail "no shared memory, in the window: lit $lit"
expect_mirrored "$work/noshm.png" "no shared memory: the rectangles in the window are mirrored"
stop_saver noshm TERM
expect_exit noshm 0 "SIGTERM without shared memory" 1000
destroy_window noshm
start_saver noshm_full "$work/windows" /s
sleep 1.5
lit=$(await_lit root "$work/noshm_full.png" 0.002 0.5)
lit_between "$lit" 0.002 0.5 && pass "no shared memory: rectangles on black at full screen (lit $lit)" ||
  fail "no shared memory, at full screen: lit $lit"
expect_mirrored "$work/noshm_full.png" "no shared memory: the rectangles at full screen are mirrored"
stop_saver noshm_full TERM
expect_exit noshm_full 143 "SIGTERM at full screen without shared memory" 1000

finish
