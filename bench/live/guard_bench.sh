#!/usr/bin/env bash
# Measures how fast the live saver takes its window and its grabs back from other X
# clients, on a virtual X server without a window manager and under openbox: ROUNDS
# times each, the saver's window unmapped, another window activated, raised and
# focused, and the grabs stolen for 300 ms; after each, the time until another client's
# grab attempts fail again (sdl_grab_probe wait-held, from the attacking command's
# return, or from the stolen grabs' release). Also the saver's CPU time per wall second
# over 10 quiet seconds. Figures only; nothing here passes or fails.
# Usage: bench/live/guard_bench.sh PATH/TO/spiegelflug PATH/TO/sdl_grab_probe [ROUNDS]
set -uo pipefail

binary="$1"
probe="$2"
rounds="${3:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool xmessage xprop openbox; do
  command -v "$tool" >/dev/null 2>&1 || { echo "guard_bench: $tool is not installed"; exit 1; }
done

work="$(mktemp -d)"
saver_pid="" wm_pid="" message_pid=""
# shellcheck source=../../tests/live/xvfb.sh
. "$here/../../tests/live/xvfb.sh"
stop_all() {
  for pid in "$saver_pid" "$message_pid" "$wm_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  saver_pid="" message_pid="" wm_pid=""
  stop_xvfb
}
trap 'stop_all; rm -rf "$work"' EXIT

# shellcheck source=process_figures.sh
. "$here/process_figures.sh"

# held_ms: milliseconds until another client can no longer grab (999 when never).
held_ms() {
  "$probe" wait-held 999 | sed -n 's/^held after \([0-9]*\) ms$/\1/p;s/^not held.*/999/p'
}

# summary NAME FILE: median and largest of the numbers in FILE.
summary() {
  sort -n "$2" | awk -v name="$1" '{v[NR] = $1} END {
    printf "  %-34s median %3d ms, largest %3d ms (%d rounds)\n", name, v[int((NR + 1) / 2)], v[NR], NR}'
}

measure() {
  local mode="$1"
  start_xvfb 1920x1080 || return 1
  if [ "$mode" = openbox ]; then
    HOME="$work" openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
      sleep 0.05
    done
  fi
  mkdir -p "$work/windows"
  printf '[Screen Saver.Zemlaro]\r\nintroType=-2\r\n[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=100\r\n' \
    >"$work/windows/control.ini"
  "$binary" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
  window=$(wait_window) || { echo "guard_bench: no saver window"; return 1; }
  xmessage -geometry 600x400+100+100 other >/dev/null 2>&1 &
  message_pid=$!
  other=$(timeout 5 xdotool search --sync --onlyvisible --class Xmessage | head -n1)
  sleep 1

  local before after
  before=$(cpu_ns "$saver_pid")
  sleep 10
  after=$(cpu_ns "$saver_pid")

  : >"$work/unmap" ; : >"$work/activate" ; : >"$work/steal"
  for _ in $(seq "$rounds"); do
    xdotool windowunmap "$window"
    held_ms >>"$work/unmap"
    sleep 0.1
    xdotool windowactivate "$other" 2>/dev/null
    xdotool windowraise "$other" windowfocus "$other"
    held_ms >>"$work/activate"
    sleep 0.1
    "$probe" steal "$window" 300 >/dev/null
    held_ms >>"$work/steal"
    sleep 0.1
  done
  echo "$mode:"
  awk -v ns=$((after - before)) 'BEGIN {printf "  CPU while quiet                    %.2f %% of one core\n", ns / 1e9 / 10 * 100}'
  summary "windowunmap to grabs held" "$work/unmap"
  summary "activation of another window" "$work/activate"
  summary "stolen grabs released to held" "$work/steal"
  stop_all
}

measure "no window manager"
measure openbox
