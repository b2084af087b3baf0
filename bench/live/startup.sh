#!/usr/bin/env bash
# Measures the live saver's start-up alone on a virtual X server, at 1920x1080 and
# 3840x2160: launch to the MapNotify of its first window (watched on the root window by
# xev) and launch to its first present (its own SPIEGELFLUG_STATS figure). Each run ends
# half a second after the window mapped. Prints each run and the medians.
# Figures only; nothing here passes or fails.
# Usage: bench/live/startup.sh PATH/TO/spiegelflug [ROUNDS] [SIZES...]
set -uo pipefail

binary="$(realpath "$1")"
rounds="${2:-9}"
shift 2 2>/dev/null || shift $#
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
here="$(cd "$(dirname "$0")" && pwd)"

for tool in Xvfb xev stdbuf; do
  command -v "$tool" >/dev/null 2>&1 || { echo "startup: $tool is not installed"; exit 1; }
done

# shellcheck source=map_watch.sh
. "$here/map_watch.sh"
trap cleanup EXIT


median() { sort -n | awk '{a[NR] = $1} END {print NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

for size in "${sizes[@]}"; do
  start_xvfb "$size" || exit 1
  start_watcher
  : >"$work/results"
  for ((round = 1; round <= rounds; ++round)); do
    rm -rf "$work/windows"
    write_control_ini "$work/windows" -3
    launched=$(now_us)
    SPIEGELFLUG_STATS=1 "$binary" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
    pid=$!
    if ! mapped=$(first_map_after "$launched"); then
      echo "startup: no window mapped at $size" >&2
      cat "$work/saver.log" >&2
      exit 1
    fi
    sleep 0.5
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    epoch=$(sed -n 's/.*first_present_epoch_us \([0-9]*\).*/\1/p' "$work/saver.log")
    present=-1
    [ -n "$epoch" ] && present=$((epoch - launched))
    echo "$size round $round: mapped $(((mapped - launched) / 1000)) ms, first present $((present / 1000)) ms"
    echo "$((mapped - launched)) $present" >>"$work/results"
  done
  kill "$watcher" 2>/dev/null
  watcher=""
  stop_xvfb
  echo "$size median of $rounds: launch to mapped $(cut -d' ' -f1 "$work/results" | median | awk '{printf "%.1f", $1 / 1000}') ms," \
    "launch to first present $(cut -d' ' -f2 "$work/results" | median | awk '{printf "%.1f", $1 / 1000}') ms"
done
