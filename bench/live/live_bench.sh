#!/usr/bin/env bash
# Measures the live saver on a virtual X server, at 1920x1080 and 3840x2160:
#   CPU time per wall second over a 20-second run at Speed 100 (all threads, from
#   /proc/PID/task/*/schedstat), bytes sent to the display per animation tick against
#   bytes of pixels that changed (the backend's SPIEGELFLUG_STATS=1 figures; where the
#   framebuffer lives in the window's surface only the bytes sent), start to
#   the first presented frame, key press to process exit, peak resident memory.
# Figures only; nothing here passes or fails.
# Usage: bench/live/live_bench.sh PATH/TO/spiegelflug [SECONDS]
set -uo pipefail

binary="$1"
seconds="${2:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "live_bench: $tool is not installed"; exit 1; }
done

work="$(mktemp -d)"
saver_pid=""
# shellcheck source=../../tests/live/xvfb.sh
. "$here/../../tests/live/xvfb.sh"
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=process_figures.sh
. "$here/process_figures.sh"

# stat FIELD: a figure of the backend's stats line.
stat() { sed -n "s/.*stats:.* $1 \([0-9-]*\).*/\1/p" "$work/saver.log"; }

measure() {
  local size="$1"
  start_xvfb "$size" || return 1
  xdotool mousemove 10 10
  rm -rf "$work/windows"
  # No intro: every tick is an animation tick from the first.
  write_control_ini "$work/windows" -3
  local launched window_ms cpu_start cpu_end wall_start wall_end peak key_ms
  launched=$(now_ms)
  SPIEGELFLUG_STATS=1 "$binary" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
  wait_window >/dev/null || { echo "$size: no window"; cat "$work/saver.log"; return 1; }
  window_ms=$(( $(now_ms) - launched ))
  # Leave start-up out of the steady figure.
  sleep 1
  cpu_start=$(cpu_ns "$saver_pid")
  wall_start=$(date +%s%N)
  sleep "$seconds"
  cpu_end=$(cpu_ns "$saver_pid")
  wall_end=$(date +%s%N)
  peak=$(awk '/VmHWM/ {print $2}' /proc/"$saver_pid"/status)
  local total_cpu_ms
  total_cpu_ms=$(( $(cpu_ns "$saver_pid") / 1000000 ))
  key_ms=$(now_ms)
  xdotool key space
  wait "$saver_pid"
  local status=$?
  key_ms=$(( $(now_ms) - key_ms ))
  saver_pid=""
  stop_xvfb

  local presents damaged changed window full
  presents=$(stat presents)
  damaged=$(stat damaged_bytes)
  changed=$(stat changed_bytes)
  window=$(stat window_bytes)
  full=$(stat full_redraw_bytes)
  echo "== $size, $seconds s steady, exit status $status"
  awk -v c=$((cpu_end - cpu_start)) -v w=$((wall_end - wall_start)) \
    'BEGIN {printf "cpu per wall second: %.3f ms (%.3f %% of one core)\n", c / w * 1000, c / w * 100}'
  echo "cpu of the whole run: $total_cpu_ms ms"
  if [ -n "$presents" ] && [ "$presents" -gt 0 ]; then
    # changed_bytes is -1 where the framebuffer lives in the window's surface: no copy
    # keeps the pixels' earlier values to compare with.
    awk -v p="$presents" -v d="$damaged" -v ch="$changed" -v wb="$window" -v f="$full" \
      'BEGIN {changed = ch < 0 ? "not counted (no copy)" : sprintf("%.0f B", ch / p);
              printf "per tick (%d presents): damaged %.0f B, changed %s, sent %.0f B; full redraws %.0f B in all\n", p, d / p, changed, wb / p, f}'
  fi
  echo "launch to window mapped: $window_ms ms (polled every 50 ms)"
  echo "backend start to first present: $(stat first_present_ms) ms (window opened at $(stat window_open_ms) ms)"
  echo "key press to exit: $key_ms ms (including xdotool's own start)"
  echo "peak resident memory: $((peak / 1024)) MiB"
}

measure 1920x1080
measure 3840x2160
