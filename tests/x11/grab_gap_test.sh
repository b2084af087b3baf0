#!/usr/bin/env bash
# A protected full-screen saver never lets go of the keyboard or the pointer while it
# keeps its window (Xorg with the dummy driver, under openbox): another client tries to
# grab both every millisecond while the primary monitor goes off and on again, until the
# window manager has kept the saver window off its monitor so long that the saver takes
# the window from it (unmapped, reparented to the root, mapped again). The other client
# must never win a grab; the right password then still ends the run with status 0.
# A gap lasts about a millisecond, so the test takes the window several times, each in a
# run of its own (a run takes it once). Then openbox ends and starts again three times
# under one run, reparenting the saver window each time (out of its frame and into a new
# one): the
# other client must never win the keyboard (the pointer's grab goes for a moment each
# time; what the client won of it is shown).
# Usage: grab_gap_test.sh spiegelflug x11_encode_password x11_grab_probe
# Exit status 77 (skipped) when Xorg's dummy driver or a tool is missing.
set -uo pipefail

binary="$1"
encode="$2"
probe="$3"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../live/lib.sh
. "$here/../live/lib.sh"
require_tools "xserver-xorg-core, xserver-xorg-video-dummy, openbox, xdotool, x11-utils, x11-xserver-utils, imagemagick" \
  Xorg openbox xdotool xrandr xwininfo import convert
make_work
probe_pid=""
# shellcheck source=x11_checks.sh
. "$here/x11_checks.sh"
stop_probe() { [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null; }
at_exit stop_probe
at_exit stop_all

use_two_monitors
start_openbox || exit 1
entry=$("$encode" geheim) || { echo "FAIL: cannot encode the password"; exit 1; }
mkdir -p "$work/windows"
printf '[Screen Saver.Zemlaro]\r\nintroType=-2\r\n[Screen Saver.Zemlaro Spiegelflug]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=%s\r\n' \
  "$entry" >"$work/windows/control.ini"

first_layout() {
  xrandr --output DUMMY0 --mode 1280x1024 --pos 0x0 --primary \
    --output DUMMY1 --mode 1024x768 --pos 1280x0 --fb 2304x1024
}
# framed NAME: the saver's window lies in a window manager's frame.
framed() {
  local window
  window=$(saver_window "$1") || return 1
  xwininfo -children -id "$window" 2>/dev/null | grep 'Parent window id:' |
    grep -vq 'the root window'
}
# The saver's own window: the one of its process that speaks the manager's protocols.
# (xwininfo without a window waits for a click: every caller checks that there is one.)
saver_window() {
  local window
  for window in $(xdotool search --pid "$(saver_pid "$1")" --name '^Spiegelflug$' 2>/dev/null); do
    xprop -id "$window" WM_PROTOCOLS 2>/dev/null | grep -q WM_DELETE_WINDOW && echo "$window" &&
      return 0
  done
  return 1
}
# taken_back NAME: the saver's window is its own again: override-redirect and shown.
taken_back() {
  local window info
  window=$(saver_window "$1") || return 1
  info=$(xwininfo -id "$window" 2>/dev/null) || return 1
  grep -q 'Override Redirect State: yes' <<<"$info" && grep -q 'Map State: IsViewable' <<<"$info"
}
said() { grep -q "$2" "$(saver_log "$1")" 2>/dev/null; }
# prompt_shown: the password prompt's title bar (the dark blue of the time, found nowhere
# else) on the primary monitor.
prompt_shown() {
  local title=0
  import -window root "$work/prompt.png" 2>/dev/null &&
    title=$(convert "$work/prompt.png" -crop 1280x1024+0+0 -fill black +opaque 'rgb(0,0,128)' \
      -colorspace gray -threshold 1% -format '%[fx:mean]' info:)
  awk "BEGIN {exit !($title > 0.001)}"
}
armed() { grep -q armed "$work/probe.out" 2>/dev/null; }
# start_probe NAME: the other client, once the saver NAME holds both grabs.
start_probe() {
  rm -f "$work/probe.in" "$work/probe.out"
  mkfifo "$work/probe.in"
  "$probe" 120 <"$work/probe.in" >"$work/probe.out" &
  probe_pid=$!
  exec 9>"$work/probe.in"
  wait_for 30 armed || { fail "$1: the saver never held the keyboard and the pointer"; return 1; }
}
# stop_probe_result: ends the probe; $result says what it won ("keyboard K pointer P ...").
stop_probe_result() {
  exec 9>&-
  wait "$probe_pid"
  probe_pid=""
  result=$(tail -n1 "$work/probe.out")
}
# unlock NAME: the first key opens the prompt.
unlock() {
  xdotool key a
  wait_for 20 prompt_shown || fail "$1: no password prompt on the primary monitor"
}

# take_back ROUND: one run that the saver takes its window back in, watched by the probe.
take_back() {
  local name="run$1"
  first_layout
  xdotool mousemove 100 100
  start_saver "$name" "$work/windows" /s
  wait_for 30 saver_window "$name" >/dev/null || { fail "$name: no saver window"; return; }
  start_probe "$name" || return
  local turns=0
  until said "$name" "takes the window from the manager" || [ $turns -ge 3 ]; do
    xrandr --output DUMMY0 --off
    wait_for 10 said "$name" "takes the window from the manager"
    xrandr --output DUMMY0 --mode 1280x1024 --pos 0x0 --primary
    wait_for 10 said "$name" "takes the window from the manager"
    turns=$((turns + 1))
  done
  said "$name" "takes the window from the manager" ||
    note "$name: the window manager never kept the window off its monitor"
  wait_for 20 taken_back "$name" || fail "$name: the saver window is not its own and shown again"
  # The monitors overlap now, and the other monitor's cover would hide the prompt; the
  # probe goes on through this change too and the first key, which opens the prompt.
  first_layout
  unlock "$name"
  stop_probe_result
  case "$result" in
    "keyboard 0 pointer 0 "*) pass "$name: no other client won a grab ($result)" ;;
    *) fail "$name: another client won a grab while the saver took its window back: $result" ;;
  esac
  xdotool type --delay 30 geheim
  xdotool key Return
  expect_exit "$name" 0 "$name: the right password after the window was taken back" 30000
}

for round in 1 2 3 4 5; do take_back "$round"; done

first_layout
xdotool mousemove 100 100
start_saver restart "$work/windows" /s
wait_for 30 framed restart || fail "restart: the saver window has no frame"
if start_probe restart; then
  for turn in 1 2 3; do
    # The manager gives the window back to the root as it ends, and frames it as it starts.
    stop_openbox
    # Not holding the probe's stdin open.
    start_openbox 9>&-
    wait_for 30 framed restart || fail "restart $turn: the saver window is not framed again"
  done
  unlock restart
  stop_probe_result
  case "$result" in
    "keyboard 0 "*) pass "restart: no other client won the keyboard ($result)" ;;
    *) fail "restart: another client won the keyboard while openbox restarted: $result" ;;
  esac
fi
xdotool type --delay 30 geheim
xdotool key Return
expect_exit restart 0 "restart: the right password after openbox restarted" 30000
finish
