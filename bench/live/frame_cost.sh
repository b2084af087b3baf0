#!/usr/bin/env bash
# Compares builds of the live saver (or commands that run one, such as a script that sets
# an environment variable first) by what a frame costs: the saver's CPU and the X
# server's CPU per animation tick at Speed 10 (a tick every 10 ms), full screen on a
# virtual X server of the given size. The builds run one after another in each round, on
# the same server, so that a change in the machine's load or in the server's state falls
# on all of them alike; each run leaves its first 6.5 s out (start-up, and the first 600
# animation steps, while the outlines grow from their start point to their long-run
# sizes) and then measures SECONDS, the saver pinned to one CPU and the server to
# another (the last two; CPUS=CLIENT,SERVER chooses others). Prints every run, then each
# build's medians over the rounds.
# CPU is that of all threads (/proc/PID/task/*/schedstat); the ticks are the steady wall
# time over the tick interval (a build that falls behind draws fewer, so its cost per
# frame reads lower than it is).
# Figures only; nothing here passes or fails.
# Usage: bench/live/frame_cost.sh WIDTHxHEIGHT ROUNDS SECONDS BINARY...
set -uo pipefail

if [ $# -lt 4 ]; then
  echo "usage: $0 WIDTHxHEIGHT ROUNDS SECONDS BINARY..." >&2
  exit 2
fi
size="$1"
rounds="$2"
seconds="$3"
shift 3
binaries=()
for binary in "$@"; do binaries+=("$(realpath "$binary")"); done
here="$(cd "$(dirname "$0")" && pwd)"
command -v Xvfb >/dev/null 2>&1 || { echo "frame_cost: Xvfb is not installed"; exit 1; }

work="$(mktemp -d)"
saver_pid=""
# shellcheck source=../../tests/live/xvfb.sh
. "$here/../../tests/live/xvfb.sh"
# shellcheck source=process_figures.sh
. "$here/process_figures.sh"
cleanup() {
  if [ -n "$saver_pid" ]; then
    kill "$saver_pid" 2>/dev/null
    wait "$saver_pid" 2>/dev/null
  fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

cpus="${CPUS:-$(($(nproc) - 2)),$(($(nproc) - 1))}"
start_xvfb "$size" || exit 1
taskset -a -p -c "${cpus#*,}" "$XVFB_PID" >/dev/null
# No intro: every tick is an animation tick from the first.
write_control_ini "$work/windows" -3
printf '[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=10\r\n' >>"$work/windows/control.ini"
ticks_per_second=100

: >"$work/runs"
for round in $(seq "$rounds"); do
  for index in "${!binaries[@]}"; do
    binary="${binaries[$index]}"
    taskset -c "${cpus%,*}" "$binary" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
    saver_pid=$!
    sleep 6.5
    client_start=$(cpu_ns "$saver_pid")
    server_start=$(cpu_ns "$XVFB_PID")
    wall_start=$(date +%s%N)
    sleep "$seconds"
    client_end=$(cpu_ns "$saver_pid")
    server_end=$(cpu_ns "$XVFB_PID")
    wall_end=$(date +%s%N)
    if ! kill "$saver_pid" 2>/dev/null; then
      echo "frame_cost: $binary ended early:" >&2
      cat "$work/saver.log" >&2
      exit 1
    fi
    wait "$saver_pid" 2>/dev/null
    saver_pid=""
    # Microseconds a tick, the saver's and the server's.
    read -r client_us server_us < <(awk -v c=$((client_end - client_start)) \
      -v s=$((server_end - server_start)) -v w=$((wall_end - wall_start)) \
      -v t="$ticks_per_second" 'BEGIN {ticks = w / 1e9 * t; printf "%.0f %.0f\n", c / ticks / 1e3, s / ticks / 1e3}')
    echo "$index $client_us $server_us" >>"$work/runs"
    echo "round $round  $binary: saver $client_us us, X server $server_us us," \
      "both $((client_us + server_us)) us a frame"
  done
done

echo "== $size, Speed 10, medians of $rounds rounds of $seconds s"
for index in "${!binaries[@]}"; do
  awk -v i="$index" -v name="${binaries[$index]}" '
    function median(list, n,   a, j, k, t) {
      for (j = 1; j <= n; ++j) a[j] = list[j]
      for (j = 2; j <= n; ++j) for (k = j; k > 1 && a[k - 1] > a[k]; --k) { t = a[k]; a[k] = a[k - 1]; a[k - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $1 == i { ++n; client[n] = $2; server[n] = $3; both[n] = $2 + $3 }
    END { printf "%s: saver %.0f us, X server %.0f us, both %.0f us a frame\n",
                 name, median(client, n), median(server, n), median(both, n) }' "$work/runs"
done
