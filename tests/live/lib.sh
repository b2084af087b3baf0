# shellcheck shell=bash
# The live tests' common ground. A test script sources this file first and keeps only its
# cases; the library gives it:
#   require_tools HINT TOOL...   exit 77 (skipped) unless every TOOL is on PATH; HINT names
#                                the packages tools/setup-tests installs for them
#   make_work                    $work, a scratch folder removed at exit, after the hooks
#                                and after stopping the servers below
#   at_exit COMMAND...           a hook run at exit, the last added first
#   pass/fail/note/skip, finish  checks and the closing tally (finish exits 0 or 1)
#   now_ms                       wall-clock milliseconds
#   wait_for SECONDS COMMAND...  polls COMMAND until it succeeds; 1 after SECONDS
#   wait_gone PID SECONDS        waits for the end of a process; 1 while it still runs
#   expect_status WHAT WANT PID [SECONDS]
#                                the process must end by itself with status WANT; a hang
#                                is killed after SECONDS (20 unless told) and fails
#   fraction_lit, lit_between, await_lit, is_mirrored, expect_mirrored,
#   shows_rectangles                                          checks of pictures
#   start_xvfb, stop_xvfb, wait_window, write_control_ini    one virtual X server
#   start_xorg_two_monitors, use_two_monitors, stop_xorg      Xorg with two monitors
#   start_openbox, stop_openbox                               a window manager
#   start_sway, start_nested_sway, stop_sway, ...            headless Wayland
# Every server is started with -displayfd or on a socket of its own folder: other tests
# run servers at the same time. Sourcing defines functions and exports the sanitizer
# settings, nothing else.
#
# The waits are generous because a busy machine (a full build beside the tests) starts
# servers and savers late; a condition that holds returns at once, so a deadline costs
# time only when a test fails.

[ -n "${live_lib_loaded:-}" ] && return 0
live_lib_loaded=1
live_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Under AddressSanitizer: leaks of the system's libraries (SDL, Xlib, Wayland) are not ours.
export LSAN_OPTIONS="suppressions=$live_dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

require_tools() {
  local hint="$1" tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 ||
      skip "$tool is not installed (tools/setup-tests installs $hint)"
  done
}

live_exit_hooks=()
at_exit() { live_exit_hooks+=("$(printf '%q ' "$@")"); }
live_exit() {
  local i
  for ((i = ${#live_exit_hooks[@]} - 1; i >= 0; i--)); do
    eval "${live_exit_hooks[i]}"
  done
  stop_openbox
  stop_sway
  stop_xorg
  stop_xvfb
  [ -n "${work:-}" ] && rm -rf "$work"
}
make_work() {
  work="$(mktemp -d)"
  trap live_exit EXIT
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
note() { echo "note: $*"; }
# expect_same_file WHAT ACTUAL EXPECTED: the two files hold the same bytes; else the
# differences, line ends shown.
expect_same_file() {
  if cmp -s "$2" "$3"; then
    pass "$1"
  else
    fail "$1: $2 differs from $3"
    diff <(cat -A "$2") <(cat -A "$3")
  fi
}
skip() {
  echo "SKIP: $*"
  exit 77
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

wait_for() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }
wait_gone() { wait_for "$2" ended "$1"; }

expect_status() {
  local what="$1" want="$2" pid="$3" limit="${4:-20}" started status
  started=$(now_ms)
  if ! wait_gone "$pid" "$limit"; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    fail "$what: still running after $limit s"
    return 1
  fi
  wait "$pid"
  status=$?
  if [ "$status" -eq "$want" ]; then
    pass "$what: status $status after $(($(now_ms) - started)) ms"
  else
    fail "$what: status $status, expected $want"
    return 1
  fi
}

# start_xvfb WIDTHxHEIGHT [DEPTH [ARGUMENT...]]: Xvfb on a display of its choice, 24 bits
# deep unless told and with any further arguments of Xvfb's; exports DISPLAY, sets
# XVFB_PID. Needs $work.
start_xvfb() {
  local size="$1" depth="${2:-24}"
  shift $(($# < 2 ? $# : 2))
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x${depth}" "$@" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  XVFB_PID=$!
  if ! wait_for 30 live_server_named "$XVFB_PID" "$work/display" || [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
  # A compositor of the caller's would take the saver to Wayland instead.
  unset WAYLAND_DISPLAY
}
# live_server_named PID FILE: the server has written its display into FILE, or has ended.
live_server_named() { [ -s "$2" ] || ended "$1"; }

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}

# wait_window [SECONDS]: waits (30 s unless told) until a visible window of the saver is
# mapped; prints the ids of all there are then.
wait_window() { wait_for "${1:-30}" live_saver_windows; }
live_saver_windows() {
  local ids
  ids=$(xdotool search --onlyvisible --name '^Spiegelflug$' 2>/dev/null) || return 1
  [ -n "$ids" ] && echo "$ids"
}

# write_control_ini DIR INTRO: a fresh Windows folder whose control.ini picks the intro.
write_control_ini() {
  mkdir -p "$1"
  printf '[Screen Saver.Zemlaro]\r\nintroType=%s\r\n' "$2" >"$1/control.ini"
}

# fraction_lit FILE [CROP]: the share of pixels that are not black.
fraction_lit() {
  convert "$1" ${2:+-crop "$2"} -colorspace gray -threshold 1% -format '%[fx:mean]' info:
}

# lit_between VALUE LOW HIGH: LOW < VALUE < HIGH.
lit_between() { awk "BEGIN {exit !($1 > $2 && $1 < $3)}"; }

# await_lit WINDOW FILE LOW HIGH [CROP]: photographs WINDOW (an id or root) into FILE until
# the part of it (or of its CROP) that is lit lies between LOW and HIGH, 30 s at most, and
# prints the last figure. Called where the saver should show that soon; the deadline is
# for a machine so busy that it started late.
await_lit() {
  local lit=0
  wait_for 30 lit_shot "$@"
  echo "$lit"
}
# lit_shot WINDOW FILE LOW HIGH [CROP]: one photograph; sets $lit, succeeds when it lies
# between.
lit_shot() {
  import -window "$1" "$2" 2>/dev/null && lit=$(fraction_lit "$2" "${5:-}")
  lit_between "$lit" "$3" "$4"
}

# is_mirrored FILE [CROP]: the picture (or its CROP) is its own mirror image left to right
# and top to bottom, as the saver's fourfold rectangles are about the centre of the screen
# they were drawn for. A few pixels may differ (an outline being drawn, rounding at the
# centre line). Sets $differ and $total, the pixels that differ and all.
is_mirrored() {
  local file="$1" crop="${2:-}" part="$work/mirror-part.png"
  convert "$file" ${crop:+-crop "$crop" +repage} "$part"
  total=$(identify -format '%[fx:w*h]' "$part")
  differ=$(convert "$part" \( "$part" -flop -flip \) -compose difference -composite \
    -colorspace gray -threshold 1% -format '%[fx:mean*w*h]' info:)
  awk "BEGIN {exit !($differ <= $total * 0.01)}"
}

# shows_rectangles FILE [CROP...]: one photograph of the screen into FILE, in which the
# whole or every CROP (WxH+X+Y, a monitor) shows rectangles on black and is its own
# mirror image. For wait_for: the saver shows them once its intro is over.
shows_rectangles() {
  local file="$1" crop lit differ total
  shift
  import -window root "$file" 2>/dev/null || return 1
  for crop in "${@:-}"; do
    lit=$(fraction_lit "$file" "$crop")
    lit_between "$lit" 0.001 0.3 || return 1
    is_mirrored "$file" "$crop" || return 1
  done
}

# expect_mirrored FILE WHAT [CROP]: the check of is_mirrored.
expect_mirrored() {
  local differ total
  if is_mirrored "$1" "${3:-}"; then
    pass "$2 ($differ of $total pixels differ)"
  else
    fail "$2: $differ of $total pixels differ from the mirror image"
  fi
}

# use_two_monitors [wide]: start_xorg_two_monitors, or the end of the test: skipped
# without Xorg's dummy driver, failed when the server does not start.
use_two_monitors() {
  start_xorg_two_monitors "$@"
  case $? in
    0) ;;
    77) skip "Xorg's dummy driver is not installed (xserver-xorg-video-dummy)" ;;
    *) echo "FAIL: Xorg with two monitors did not start"; exit 1 ;;
  esac
}

# start_openbox: the window manager on $DISPLAY (its settings its own), once it has taken the screen (30 s at
# most); sets WM_PID, stopped at exit.
start_openbox() {
  HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  WM_PID=$!
  if ! wait_for 30 openbox_running; then
    fail "openbox did not start"
    cat "$work/openbox.log"
    return 1
  fi
}
openbox_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
stop_openbox() {
  if [ -n "${WM_PID:-}" ]; then
    kill "$WM_PID" 2>/dev/null && wait "$WM_PID" 2>/dev/null
    WM_PID=""
  fi
}

# shellcheck source=../x11/xorg_dummy.sh
. "$live_dir/../x11/xorg_dummy.sh"
# shellcheck source=../wayland/sway.sh
. "$live_dir/../wayland/sway.sh"
