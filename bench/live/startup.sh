#!/usr/bin/env bash
# Measures start-up as the screen shows it, for the live saver and beside it the idle
# floor (idle_client) and the peers of bench/live/peers.sh, on Xvfb and on Xorg's dummy
# driver, at 1920x1080 and 3840x2160. bench/live/first_content paints the desktop one
# colour, launches the program and watches the root window; each run gives, from the
# launch:
#   mapped   the MapNotify of its first window,
#   damage   the first drawing on the screen (for the saver, the desktop it sends again),
#   content  the first drawing that leaves a pixel not of the desktop's colour (for the
#            saver, without an intro, its first animation tick, one Speed interval after
#            its window: the default 100 ms),
#   present  the saver's own figure of its first present, when the request is sent
#            (SPIEGELFLUG_STATS).
# The programs run one after another in each round, in an order that moves on by one
# each round, on one server per kind and size; the program is pinned to one CPU, its
# server to another and the watcher to a third. Prints each run, then the median and the
# range over the rounds. Figures only; nothing here passes or fails.
# Usage: bench/live/startup.sh [--cpus CLIENT,SERVER,WATCHER] [--rounds N] [--sizes "WxH..."] [LABEL=]PATH/TO/spiegelflug...
#   N rounds (9); several builds of the saver run in the same rounds, each under its
#   LABEL (spiegelflug, or spiegelflug1, 2, ... when there are several without one).
set -uo pipefail

cpus="$(($(nproc) - 2)),$(($(nproc) - 1)),$(($(nproc) - 3))"
rounds=9
sizes=(1920x1080 3840x2160)
while [ $# -gt 0 ]; do
  case "$1" in
    --cpus) cpus="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --sizes) read -r -a sizes <<<"$2"; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 1 ]; then
  echo "usage: $0 [--cpus CLIENT,SERVER,WATCHER] [--rounds N] [--sizes \"WxH...\"] [LABEL=]PATH/TO/spiegelflug..." >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=live_tools.sh
. "$here/live_tools.sh"
read_savers startup "$@"
IFS=, read -r client_cpu server_cpu watcher_cpu <<<"$cpus"
hacks_dir=/usr/libexec/xscreensaver
kinds=(xvfb xorg)
programs=("${savers[@]}" idle penrose popsquares deco)

watcher=$(live_tool first_content "${saver_binary[${savers[0]}]}") || exit 1
idle=$(live_tool idle_client "${saver_binary[${savers[0]}]}") || exit 1
for tool in Xvfb Xorg xdpyinfo taskset; do
  command -v "$tool" >/dev/null 2>&1 || { echo "startup: $tool is not installed"; exit 1; }
done

work="$(mktemp -d)"
# shellcheck source=../../tests/live/xvfb.sh
. "$here/../../tests/live/xvfb.sh"
# shellcheck source=servers.sh
. "$here/servers.sh"
cleanup() {
  stop_servers
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

write_control_ini "$work/windows" -3
# run NAME SIZE [FILE]: one start, timed by the watcher; its line goes to FILE
# ($work/results unless told).
run() {
  local name="$1" size="$2" results="${3:-$work/results}" command
  if [ -n "${saver_binary[$name]:-}" ]; then
    command=("${saver_binary[$name]}" --windows-dir "$work/windows" /s)
  elif [ "$name" = idle ]; then
    command=("$idle" --delay 100000)
  else
    command=("$hacks_dir/$name" --window --geometry "$size+0+0" --delay 100000)
  fi
  local figures present=-1 epoch
  figures=$(SPIEGELFLUG_STATS=1 taskset -c "$watcher_cpu" "$watcher" -- \
    taskset -c "$client_cpu" "${command[@]}" 2>"$work/program.log")
  read -r mapped damage content launched <<<"$figures"
  epoch=$(sed -n 's/.*first_present_epoch_us \([0-9]*\).*/\1/p' "$work/program.log")
  [ -n "$epoch" ] && present=$((epoch - launched))
  echo "$kind $size $name $mapped $damage $content $present" | tee -a "$results" >&2
}

: >"$work/results"
for kind in "${kinds[@]}"; do
  for size in "${sizes[@]}"; do
    start_server "$kind" "$size" || exit 1
    taskset -a -p -c "$server_cpu" "$SERVER_PID" >/dev/null
    export DISPLAY="$SERVER_DISPLAY"
    # The first program on a fresh server pays for the server's own first steps (its
    # first shared-memory image, fresh pages): one start of the saver, not counted.
    run "${savers[0]}" "$size" /dev/null 2>/dev/null
    for ((round = 1; round <= rounds; ++round)); do
      count=${#programs[@]}
      for ((i = 0; i < count; ++i)); do
        name=${programs[$(((i + round) % count))]}
        [ -n "${saver_binary[$name]:-}" ] || [ "$name" = idle ] || [ -x "$hacks_dir/$name" ] || continue
        run "$name" "$size"
      done
    done
    stop_servers
  done
done

echo "$(date -u '+%Y-%m-%d %H:%M'), $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg);" \
  "program on CPU $client_cpu, X server on CPU $server_cpu, watcher on CPU $watcher_cpu; $rounds rounds"
echo "median (min-max) of the rounds, ms from launch"
echo
echo "| server | screen | program | mapped | first damage | first content | first present (its own figure) |"
echo "|---|---|---|---|---|---|---|"
awk -v programs="${programs[*]}" '
  function sort(a, n,   i, j, t) {
    for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
  }
  # median (min-max) in ms of the values that came (not -1)
  function figure(list,   n, a, b, i, m) {
    n = split(list, a, " "); m = 0
    for (i = 1; i <= n; ++i) if (a[i] + 0 >= 0) b[++m] = a[i] / 1000
    if (m == 0) return ""
    sort(b, m)
    return sprintf("%.1f (%.1f-%.1f)%s", m % 2 ? b[(m + 1) / 2] : (b[m / 2] + b[m / 2 + 1]) / 2,
                   b[1], b[m], m < n ? sprintf(", %d of %d", m, n) : "")
  }
  {
    condition = $1 " " $2; key = condition " " $3
    if (!(condition in seen)) { seen[condition] = 1; conditions[++count] = condition }
    mapped[key] = mapped[key] " " $4; damage[key] = damage[key] " " $5
    content[key] = content[key] " " $6; present[key] = present[key] " " $7
  }
  END {
    names = split(programs, name, " ")
    for (c = 1; c <= count; ++c) for (p = 1; p <= names; ++p) {
      key = conditions[c] " " name[p]
      if (!(key in mapped)) continue
      split(key, f, " ")
      printf "| %s | %s | %s | %s | %s | %s | %s |\n", f[1], f[2], f[3], figure(mapped[key]),
        figure(damage[key]), figure(content[key]), figure(present[key])
    }
  }' "$work/results"
