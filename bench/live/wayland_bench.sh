#!/usr/bin/env bash
# Measures the live saver under a headless sway (the tests' compositor, the pixman
# renderer) with its first output at 1920x1080 and at 3840x2160, beside the X11 figures
# of live_bench.sh: CPU time per wall second over a run at Speed 100 (all threads, from
# /proc/PID/task/*/schedstat), backend start to the first frame committed, bytes copied
# and committed per present (the backend's SPIEGELFLUG_STATS=1 figures), key press to
# process exit, peak resident memory; and over a few starts of their own (STARTS), each
# ended by SIGTERM a second in, the first frame, the page faults and the peak memory of
# the start, as a range over the starts.
# Figures only; nothing here passes or fails. Runs as root (sway runs as nobody).
# Usage: bench/live/wayland_bench.sh PATH/TO/spiegelflug [SECONDS [STARTS]]
set -uo pipefail

binary="$1"
seconds="${2:-20}"
starts="${3:-5}"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in sway wtype; do
  command -v "$tool" >/dev/null 2>&1 || { echo "wayland_bench: $tool is not installed"; exit 1; }
done

work="$(mktemp -d)"
chmod 755 "$work"
saver_pid=""
# shellcheck source=../../tests/wayland/sway.sh
. "$here/../../tests/wayland/sway.sh"
# shellcheck source=../../tests/live/xvfb.sh
. "$here/../../tests/live/xvfb.sh"  # now_ms, write_control_ini
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  stop_sway
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=process_figures.sh
. "$here/process_figures.sh"

# stat FIELD: a figure of the owner's stats line (the one of the first output's size; the
# drawing-only saver writes its own to the same log).
stat() { grep "screen $SWAY_SIZE_1" "$work/saver.log" | sed -n "s/.*stats:.* $1 \([0-9-]*\).*/\1/p"; }

# faults PID: page faults of the process so far (minor and major).
faults() { awk '{print $10 + $12}' /proc/"$1"/stat; }

# range LIST: "lowest-highest" of the numbers given.
range() { tr ' ' '\n' <<<"$*" | sort -n | sed -n '1p;$p' | paste -sd- -; }

# start_figures: STARTS starts of the saver, each ended by SIGTERM after a second: the
# first frame, the page faults and the peak memory of each start, owner and drawing-only
# saver, as ranges, in START_LINE.
start_figures() {
  local firsts="" owner_faults="" child_faults="" owner_peaks="" child_peaks="" child
  for _ in $(seq "$starts"); do
    rm -rf "$work/windows"
    write_control_ini "$work/windows" -3
    SPIEGELFLUG_STATS=1 "$binary" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
    saver_pid=$!
    sleep 1
    child=$(pgrep -P "$saver_pid" | head -n1)
    owner_faults="$owner_faults $(faults "$saver_pid")"
    owner_peaks="$owner_peaks $(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$saver_pid"/status)"
    if [ -n "$child" ]; then
      child_faults="$child_faults $(faults "$child")"
      child_peaks="$child_peaks $(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$child"/status)"
    fi
    kill -TERM "$saver_pid"
    wait "$saver_pid"
    saver_pid=""
    firsts="$firsts $(stat first_present_ms)"
  done
  START_LINE="over $starts starts: first frame $(range $firsts) ms; page faults of the start $(range $owner_faults) (the drawing-only saver: $(range $child_faults)); peak $(range $owner_peaks) MiB (the drawing-only saver: $(range $child_peaks) MiB)"
}

measure() {
  SWAY_SIZE_1="$1"
  start_sway || return 1
  sleep 0.5
  start_figures
  rm -rf "$work/windows"
  # No intro: every tick is an animation tick from the first.
  write_control_ini "$work/windows" -3
  SPIEGELFLUG_STATS=1 "$binary" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
  sleep 1
  local cpu_start cpu_end wall_start wall_end peak key_ms status presents commits child
  local child_start child_end child_peak
  # The drawing-only saver of the second output.
  child=$(pgrep -P "$saver_pid" | head -n1)
  cpu_start=$(cpu_ns "$saver_pid")
  child_start=$(cpu_ns "$child")
  wall_start=$(date +%s%N)
  sleep "$seconds"
  cpu_end=$(cpu_ns "$saver_pid")
  child_end=$(cpu_ns "$child")
  wall_end=$(date +%s%N)
  peak=$(awk '/VmHWM/ {print $2}' /proc/"$saver_pid"/status)
  child_peak=$(awk '/VmHWM/ {print $2}' /proc/"$child"/status)
  key_ms=$(now_ms)
  wtype -s 300 -k space  # a key without the pause can come before the keyboard is known
  wait "$saver_pid"
  status=$?
  key_ms=$(( $(now_ms) - key_ms - 300 ))
  saver_pid=""
  stop_sway

  echo "== sway headless, $1 (and $SWAY_SIZE_2 beside it), $seconds s steady, exit status $status"
  awk -v c=$((cpu_end - cpu_start)) -v w=$((wall_end - wall_start)) \
    'BEGIN {printf "cpu per wall second: %.3f ms (%.3f %% of one core)\n", c / w * 1000, c / w * 100}'
  awk -v c=$((child_end - child_start)) -v w=$((wall_end - wall_start)) -v o="$SWAY_SIZE_2" \
    'BEGIN {printf "the drawing-only saver on %s: %.3f %% of one core\n", o, c / w * 100}'
  presents=$(stat presents)
  commits=$(stat commits)
  if [ -n "$presents" ] && [ "$presents" -gt 0 ]; then
    awk -v p="$presents" -v c="$commits" -v d="$(stat damaged_bytes)" -v cp="$(stat copied_bytes)" \
        -v wb="$(stat window_bytes)" -v lent="$(stat lent)" \
      'BEGIN {printf "per present (%d presents, %d commits): damaged %.0f B, copied %.0f B, committed %.0f B; framebuffer in the buffer: %s\n", p, c, d / p, cp / p, wb / p, lent == 1 ? "yes" : "no"}'
  fi
  echo "backend start to first frame committed: $(stat first_present_ms) ms"
  echo "$START_LINE"
  echo "key press to exit: $key_ms ms (including wtype's own start)"
  echo "peak resident memory: $((peak / 1024)) MiB (the drawing-only saver: $((child_peak / 1024)) MiB)"
}

measure 1920x1080
measure 3840x2160
