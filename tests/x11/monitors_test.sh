#!/usr/bin/env bash
# A live full-screen saver on two monitors of different sizes side by side (Xorg with the
# dummy driver, under openbox): each monitor shows its own saver's rectangles centred on
# it, the other monitor's starting over its own part of the desktop; a key ends every
# instance; a killed instance, the owner's or another's, takes all
# the others with it (a killed drawing saver ends the owner with status 7); with PWProtected=1 the prompt opens on the primary monitor while
# the other stays covered, also when another client opens a window there (an ordinary one
# under openbox, and an override-redirect one, which the server maps on top of all);
# --monitors primary leaves the other monitor's desktop
# visible; --monitors span runs one saver centred on the whole desktop.
# Usage: monitors_test.sh PATH/TO/spiegelflug PATH/TO/x11_paint_root PATH/TO/x11_test_window
# Exit status 77 (skipped) when Xorg's dummy driver, openbox, xdotool or ImageMagick are
# missing.
set -uo pipefail

binary="$1"
paint_root="$2"
test_window="$3"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xorg openbox xdotool xmessage xrandr import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/setup-tests installs xserver-xorg-core," \
      "xserver-xorg-video-dummy, openbox, xdotool, x11-xserver-utils, imagemagick)"
    exit 77
  fi
done
export LSAN_OPTIONS="suppressions=$here/../live/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work="$(mktemp -d)"
wm_pid=""
# shellcheck source=../live/xvfb.sh
. "$here/../live/xvfb.sh"
# shellcheck source=x11_checks.sh
. "$here/x11_checks.sh"
# shellcheck source=xorg_dummy.sh
. "$here/xorg_dummy.sh"
cleanup() {
  stop_all
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  stop_xorg
  rm -rf "$work"
}
trap cleanup EXIT

start_xorg_two_monitors
case $? in
  0) ;;
  77) echo "SKIP: Xorg's dummy driver is not installed (xserver-xorg-video-dummy)"; exit 77 ;;
  *) echo "FAIL: Xorg with two monitors did not start"; exit 1 ;;
esac
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 0.5
"$paint_root" || fail "paint_root could not paint the desktop"
left=1280x1024+0+0
right=1024x768+1280+0

# instances: the saver processes of this test (the owner and its children).
instances() { pgrep -f -- "--windows-dir $work/windows" | wc -l; }

# windows_for INTRO [PWProtected]: a fresh Windows folder.
windows_for() {
  rm -rf "$work/windows"
  mkdir -p "$work/windows"
  printf '[Screen Saver.Zemlaro]\r\nintroType=%s\r\n[Screen Saver.Zemlaro Spiegelflug]\r\nPWProtected=%s\r\n' \
    "$1" "${2:-0}" >"$work/windows/control.ini"
}

# expect_all_gone WHAT: no instance left within a second.
expect_all_gone() {
  local started left_over
  started=$(now_ms)
  while [ "$(instances)" -gt 0 ] && [ $(( $(now_ms) - started )) -lt 1000 ]; do sleep 0.01; done
  left_over=$(instances)
  if [ "$left_over" -eq 0 ]; then
    pass "$1: every instance ended after $(( $(now_ms) - started )) ms"
  else
    fail "$1: $left_over instances left after a second"
    pkill -KILL -f -- "--windows-dir $work/windows"
  fi
}

# start_two WHAT: the saver over both monitors; waits for both instances.
start_two() {
  windows_for -2 "${2:-0}"
  xdotool mousemove 640 512
  start_saver owner "$work/windows" /s
  local tries=0
  while [ "$(instances)" -lt 2 ] && [ "$tries" -lt 100 ]; do
    tries=$((tries + 1))
    sleep 0.05
  done
  [ "$(instances)" -eq 2 ] && pass "$1: two instances run" || fail "$1: $(instances) instances run"
}

# 1. Each monitor its own saver, centred on it; a key ends all.
start_two "each"
sleep 3
import -window root "$work/each.png"
for monitor in "$left" "$right"; do
  lit=$(fraction_lit "$work/each.png" "$monitor")
  lit_between "$lit" 0.001 0.3 && pass "rectangles on black on $monitor (lit $lit)" ||
    fail "the monitor $monitor shows no rectangles on black (lit $lit)"
  expect_mirrored "$work/each.png" "the rectangles are centred on $monitor" "$monitor"
done
xdotool key a
expect_exit owner 0 "a key" 2000
expect_all_gone "a key"

# 2. A killed instance takes the others with it, whichever it is.
start_two "a child killed"
sleep 0.5
child=$(pgrep -f -- "--window-id .* --windows-dir $work/windows" | head -n1)
kill -KILL "$child"
expect_exit owner 7 "the owner after its child was killed (exit_group_ended)" 2000
expect_all_gone "a child killed"
start_two "the owner killed"
sleep 0.5
stop_saver owner KILL
wait "$(saver_pid owner)" 2>/dev/null
expect_all_gone "the owner killed"

# 3. With PWProtected=1 the prompt opens on the primary monitor; the other stays covered
# and its saver runs on, also when another client opens a window there.
start_two "protected" 1
sleep 2
xdotool key a
sleep 1
import -window root "$work/prompt1.png"
sleep 0.5
import -window root "$work/prompt2.png"
# The prompt's title bar is the dark blue of the time (0, 0, 128), found nowhere else.
title=$(convert "$work/prompt1.png" -crop "$left" -fill black +opaque 'rgb(0,0,128)' \
  -colorspace gray -threshold 1% -format '%[fx:mean]' info:)
if awk "BEGIN {exit !($title > 0.001)}"; then
  pass "the password prompt is on the primary monitor (title bar $title)"
else
  fail "no password prompt on the primary monitor (title bar $title)"
fi
lit=$(fraction_lit "$work/prompt1.png" "$right")
changed=$(convert "$work/prompt1.png" "$work/prompt2.png" -crop "$right" -compose difference \
  -composite -colorspace gray -threshold 1% -format '%[fx:mean]' info: 2>/dev/null | head -n1)
if lit_between "$lit" 0.001 0.3 && awk "BEGIN {exit !($changed > 0)}"; then
  pass "the other monitor stays covered and its saver runs on (lit $lit)"
else
  fail "the other monitor while the prompt is up: lit $lit, changed $changed"
fi
# Windows that other clients open on the other monitor go below its cover at once.
magenta_shown() {
  import -window root -crop 400x300+1500+200 "$work/over.png"
  convert "$work/over.png" -fill black +opaque 'rgb(255,0,255)' -colorspace gray \
    -threshold 1% -format '%[fx:mean]' info:
}
xmessage -geometry 400x300+1500+200 -xrm '*background: #ff00ff' secret >/dev/null 2>&1 &
message_pid=$!
sleep 1
shown=$(magenta_shown)
awk "BEGIN {exit !($shown < 0.01)}" &&
  pass "a window opened on the other monitor stays below its cover (shown $shown)" ||
  fail "a window opened on the other monitor shows over the saver (shown $shown)"
kill "$message_pid" 2>/dev/null
wait "$message_pid" 2>/dev/null
# The intruder lives while its standard input is open.
mkfifo "$work/intruder.in"
"$test_window" 400 300 1500 200 0xff00ff filled <"$work/intruder.in" >/dev/null &
intruder_pid=$!
exec 7>"$work/intruder.in"
sleep 0.3
shown=$(magenta_shown)
awk "BEGIN {exit !($shown < 0.01)}" &&
  pass "an override-redirect window there is covered again within 300 ms (shown $shown)" ||
  fail "an override-redirect window shows over the other monitor's saver (shown $shown)"
exec 7>&-
wait "$intruder_pid" 2>/dev/null
stop_saver owner TERM
expect_exit owner 143 "SIGTERM with the prompt up" 2000
expect_all_gone "SIGTERM with the prompt up"

# 4. --monitors primary leaves the other monitor as it is.
windows_for -2
start_saver owner "$work/windows" --monitors primary /s
sleep 2
[ "$(instances)" -eq 1 ] && pass "--monitors primary: one instance" ||
  fail "--monitors primary: $(instances) instances"
import -window root "$work/primary.png"
lit=$(fraction_lit "$work/primary.png" "$right")
awk "BEGIN {exit !($lit > 0.9)}" && pass "--monitors primary leaves the other desktop visible" ||
  fail "--monitors primary: the other monitor is lit $lit"
xdotool key a
expect_exit owner 0 "a key with --monitors primary" 2000

# 5. --monitors span: one saver centred on the whole desktop.
windows_for -2
start_saver owner "$work/windows" --monitors span /s
sleep 3
[ "$(instances)" -eq 1 ] && pass "--monitors span: one instance" ||
  fail "--monitors span: $(instances) instances"
import -window root "$work/span.png"
lit=$(fraction_lit "$work/span.png")
lit_between "$lit" 0.001 0.3 && pass "--monitors span covers the desktop (lit $lit)" ||
  fail "--monitors span: lit $lit"
expect_mirrored "$work/span.png" "--monitors span: centred on the whole desktop"
xdotool key a
expect_exit owner 0 "a key with --monitors span" 2000

finish
