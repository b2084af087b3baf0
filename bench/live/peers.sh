#!/usr/bin/env bash
# Measures the live saver beside other screen savers on the same virtual X server: the
# hacks of Debian's xscreensaver-data package that draw simple 2-D shapes (penrose,
# popsquares, deco), each in a window covering the screen, at 1920x1080 and 3840x2160,
# with a frame every 100 ms (Speed 100, --delay 100000) and every 10 ms (Speed 10,
# --delay 10000). The programs run one after another, in rounds, so that a change in the
# machine's load falls on all of them alike. For each it prints the medians over the
# rounds of:
#   client and X-server CPU per wall second (all threads, /proc/PID/task/*/schedstat),
#   the same per frame, where frames are the steady wall time over the frame interval
#     (the most a program can draw; one that falls behind draws fewer, so its cost per
#     frame reads lower than it is),
#   the client's voluntary context switches per frame (its wake-ups),
#   launch to the MapNotify of its first window (watched on the root window by xev),
#   peak resident memory (VmHWM).
# For the saver it also prints its own figure of launch to the first present.
# Figures only; nothing here passes or fails.
# Usage: bench/live/peers.sh PATH/TO/spiegelflug [SECONDS] [ROUNDS]
set -uo pipefail

binary="$(realpath "$1")"
seconds="${2:-5}"
rounds="${3:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
hacks_dir=/usr/libexec/xscreensaver
hacks=(penrose popsquares deco)

for tool in Xvfb xev stdbuf; do
  command -v "$tool" >/dev/null 2>&1 || { echo "peers: $tool is not installed"; exit 1; }
done
if [ ! -x "$hacks_dir/penrose" ]; then
  # A package for this benchmark only; neither the build nor the tests need it.
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "peers: installing xscreensaver-data (the hacks to compare with)"
    apt-get install -y --no-install-recommends xscreensaver-data >/dev/null || exit 1
  else
    echo "peers: needs the hacks of xscreensaver-data: sudo apt-get install xscreensaver-data"
    exit 1
  fi
fi

# shellcheck source=map_watch.sh
. "$here/map_watch.sh"
trap cleanup EXIT

# shellcheck source=process_figures.sh
. "$here/process_figures.sh"

# run_one NAME SIZE INTERVAL_MS: one program's run; appends a line to $work/results.
run_one() {
  local name="$1" size="$2" interval="$3"
  local launched mapped
  if [ "$name" = spiegelflug ]; then
    rm -rf "$work/windows"
    write_control_ini "$work/windows" -3
    printf '[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=%s\r\n' "$interval" >>"$work/windows/control.ini"
    launched=$(now_us)
    SPIEGELFLUG_STATS=1 "$binary" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
  else
    launched=$(now_us)
    "$hacks_dir/$name" --window --geometry "$size+0+0" --delay $((interval * 1000)) \
      >"$work/hack.log" 2>&1 &
  fi
  pid=$!
  if ! mapped=$(first_map_after "$launched"); then
    echo "peers: $name at $size mapped no window" >&2
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
    return 1
  fi
  # Start-up stays out of the steady figures.
  sleep 1
  local c0 x0 v0 t0 c1 x1 v1 t1 peak
  c0=$(cpu_ns "$pid"); x0=$(cpu_ns "$XVFB_PID"); v0=$(wakeups "$pid"); t0=$(now_us)
  sleep "$seconds"
  c1=$(cpu_ns "$pid"); x1=$(cpu_ns "$XVFB_PID"); v1=$(wakeups "$pid"); t1=$(now_us)
  peak=$(awk '/VmHWM/ {print $2}' /proc/"$pid"/status)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  local present=-1
  if [ "$name" = spiegelflug ]; then
    local epoch
    epoch=$(sed -n 's/.*first_present_epoch_us \([0-9]*\).*/\1/p' "$work/saver.log")
    [ -n "$epoch" ] && present=$((epoch - launched))
  fi
  echo "$name $size $interval $((c1 - c0)) $((x1 - x0)) $((v1 - v0)) $((t1 - t0)) \
$((mapped - launched)) $present $peak" >>"$work/results"
}

for size in 1920x1080 3840x2160; do
  start_xvfb "$size" || exit 1
  start_watcher
  for interval in 100 10; do
    for ((round = 1; round <= rounds; ++round)); do
      for name in spiegelflug "${hacks[@]}"; do
        [ "$name" = spiegelflug ] || [ -x "$hacks_dir/$name" ] || continue
        run_one "$name" "$size" "$interval"
      done
    done
  done
  kill "$watcher" 2>/dev/null
  watcher=""
  stop_xvfb
done

echo "$(date -u +%Y-%m-%d), $(nproc) cores, $seconds s steady per run, median of $rounds rounds"
echo "frames per run: steady wall time / frame interval"
echo
echo "| program | screen | frame every | client CPU per s | X server CPU per s | client + X per frame | wake-ups per frame | launch to mapped | launch to first present | peak memory |"
echo "|---|---|---|---|---|---|---|---|---|---|"
awk '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] + 0 > t + 0; --j) a[j + 1] = a[j]; a[j + 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  {
    key = $1 " " $2 " " $3
    if (!(key in seen)) { seen[key] = 1; order[++keys] = key }
    frames = $7 / 1000 / $3
    client[key] = client[key] " " $4 / ($7 * 1000) * 100
    server[key] = server[key] " " $5 / ($7 * 1000) * 100
    per_frame[key] = per_frame[key] " " ($4 + $5) / 1e6 / frames
    wake[key] = wake[key] " " $6 / frames
    map[key] = map[key] " " $8 / 1000
    present[key] = present[key] " " $9 / 1000
    peak[key] = peak[key] " " $10 / 1024
  }
  END {
    for (k = 1; k <= keys; ++k) {
      key = order[k]; split(key, f, " ")
      p = median(present[key])
      printf "| %s | %s | %d ms | %.2f %% | %.2f %% | %.3f ms | %.1f | %.1f ms | %s | %.1f MiB |\n",
        f[1], f[2], f[3], median(client[key]), median(server[key]), median(per_frame[key]),
        median(wake[key]), median(map[key]), p < 0 ? "" : sprintf("%.1f ms", p), median(peak[key])
    }
  }' "$work/results"
