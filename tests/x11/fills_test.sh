#!/usr/bin/env bash
# What the X server shows is the framebuffer's picture, pixel for pixel, although the
# solid fills reach the server as filled rectangles and only the rest as images: every
# intro (0 to 13) in windows of another program (--window-id), once stopped early, in
# the intro, and once after thousands of ticks of the animation; and full screen, over
# the grabbed desktop that the window shows without a first put and after an intro; on
# a server of 24-bit and one of 16-bit colour. Each saver is stopped (SIGSTOP) while it
# waits for its next tick, when all it drew has been presented; the window is read, and
# SIGTERM ends the saver, which writes its framebuffer (--snapshot): 0 pixels may differ.
# Usage: fills_test.sh PATH/TO/spiegelflug PATH/TO/x11_test_window PATH/TO/x11_paint_root
#        PATH/TO/x11_window_matches
# Exit status 77 (skipped) when Xvfb or xdotool are missing.
set -uo pipefail

binary="$1"
test_window="$2"
paint_root="$3"
matches="$4"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../live/lib.sh
. "$here/../live/lib.sh"
require_tools "xvfb, xdotool" Xvfb xdotool
make_work
# shellcheck source=x11_checks.sh
. "$here/x11_checks.sh"
at_exit stop_all

# The system call the saver waits in between ticks (live/signal_wait.h).
case "$(uname -m)" in
  x86_64) ppoll=271 ;;
  aarch64) ppoll=73 ;;
  *) skip "no ppoll number known for $(uname -m)" ;;
esac

stopped() { [ "$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)" = T ]; }
# paused_in_wait PID: stops the saver; succeeds when it stopped inside its wait (all it
# drew is presented), else lets it go on.
paused_in_wait() {
  kill -STOP "$1" 2>/dev/null || return 1
  if wait_for 10 stopped "$1" && [ "$(cut -d' ' -f1 "/proc/$1/syscall" 2>/dev/null)" = "$ppoll" ]; then
    return 0
  fi
  kill -CONT "$1" 2>/dev/null
  return 1
}

# windows_dir NAME INTRO SPEED: a Windows folder whose control.ini picks them.
windows_dir() {
  write_control_ini "$work/$1" "$2"
  printf '[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=%s\r\n' "$3" >>"$work/$1/control.ini"
  echo "$work/$1"
}

# check_saver NAME WINDOW WHAT: stops the saver in its wait, reads WINDOW, ends the
# saver and compares its snapshot with what the window showed.
check_saver() {
  local name="$1" window="$2" what="$3" pid result
  pid=$(saver_pid "$name")
  if ! running "$pid"; then
    fail "$what: the saver ended by itself"
    cat "$(saver_log "$name")"
    return
  fi
  if ! wait_for 30 paused_in_wait "$pid"; then
    fail "$what: the saver never stopped in its wait"
    cat "$(saver_log "$name")"
    return
  fi
  "$matches" read "$window" "$work/$name.shown" || fail "$what: the window could not be read"
  kill -TERM "$pid"
  kill -CONT "$pid"
  if ! wait_gone "$pid" 20; then
    fail "$what: the saver did not end"
    return
  fi
  if result=$("$matches" compare "$work/$name.shown" "$work/$name.png" 2>&1); then
    pass "$what: $(echo "$result" | tail -n1)"
  else
    fail "$what: $result"
    cat "$(saver_log "$name")"
  fi
}

# check_depth DEPTH DESKTOP: every case on a server of DEPTH bits whose windows carry a
# framework's desktop picture of the pixel value DESKTOP.
check_depth() {
  local depth="$1" desktop="$2" intro speed name column row
  start_xvfb 1920x1080 "$depth" || exit 1
  "$paint_root" || fail "paint_root could not paint the desktop"

  # 28 windows of odd sizes side by side: an early and a late saver for every intro.
  local slot=0
  for intro in $(seq 0 13); do
    for speed in 20 1; do
      name="d${depth}_i${intro}_s${speed}"
      column=$((slot % 8))
      row=$((slot / 8))
      open_window "$name" 231 171 $((column * 240)) $((row * 200)) "$desktop" || exit 1
      start_saver "$name" "$(windows_dir "$name" "$intro" "$speed")" \
        --snapshot "$work/$name.png" --window-id "$(window_id "$name")"
      slot=$((slot + 1))
    done
  done
  # A second of drawing stops most intros halfway; the savers at Speed 1 go on drawing
  # ticks of a millisecond all the while.
  sleep 1
  for intro in $(seq 0 13); do
    name="d${depth}_i${intro}_s20"
    check_saver "$name" "$(window_id "$name")" "depth $depth, intro $intro, early, embedded"
  done
  sleep 4
  for intro in $(seq 0 13); do
    name="d${depth}_i${intro}_s1"
    check_saver "$name" "$(window_id "$name")" "depth $depth, intro $intro, animation, embedded"
  done
  stop_all
  saver_pids=()
  window_pids=()

  # Full screen: the rectangles straight over the grabbed desktop, and an intro early.
  local window
  for run in "-3 1 animation over the desktop" "$((depth % 14)) 20 intro $((depth % 14)) early"; do
    read -r intro speed what <<<"$run"
    name="d${depth}_full${intro#-}"
    start_saver "$name" "$(windows_dir "$name" "$intro" "$speed")" --snapshot "$work/$name.png" /s
    if ! window=$(wait_window); then
      fail "depth $depth, full screen: no saver window"
      cat "$(saver_log "$name")"
      continue
    fi
    if [ "$speed" = 1 ]; then sleep 4; else sleep 1; fi
    check_saver "$name" "$(echo "$window" | head -n1)" "depth $depth, full screen, $what"
  done
  stop_all
  saver_pids=()
  stop_xvfb
}

check_depth 24 0x3366cc
check_depth 16 0x3333
finish
