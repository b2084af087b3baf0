#!/usr/bin/env bash
# Measures the live saver's steady state beside other X clients: the idle floor
# (build/.../bench/live/idle_client, one 1x1 fill a frame) and the hacks of Debian's
# xscreensaver-data that draw simple 2-D shapes (penrose, popsquares, deco), each in a
# window covering the screen, on Xvfb and on Xorg's dummy driver, at 1920x1080 and
# 3840x2160, with a frame every 100 ms (Speed 100, --delay 100000) and every 10 ms
# (Speed 10, --delay 10000).
#
# Every program runs on an X server of its own for the whole benchmark, so that one
# that waits does not cover another. All start together and warm up: the saver past
# animation step 600 (its outlines have grown from the start point to their long-run
# sizes by then; 60 s at Speed 100), the others for 3 s. Then the others are stopped
# (SIGSTOP), and each round lets one program after the other run for S seconds, pinned
# to one CPU and its server to another (taskset), so that a change in the machine's
# load falls on all of them alike. The first half second after a program continues
# stays out of the figures. The savers go on drawing between their turns, on any CPU
# but those two: their picture repeats only every 720 steps at 1920x1080 (1,440 at
# 3840x2160), and the columns a step draws vary fourfold over that cycle, so each round
# should see another part of it, not the next few steps.
#
# For each program it prints, over the rounds, the client's and the X server's CPU per
# frame (all threads, /proc/PID/task/*/schedstat) and their sum (median, min-max), the
# ratio of that sum to penrose's in the same round (min / median / max), the client's
# voluntary context switches per frame (its wake-ups) and its peak resident memory
# (VmHWM). Frames are the wall time over the frame interval (the most a program can
# draw; one that falls behind draws fewer, so its cost per frame reads lower than it
# is). Start-up is measured by bench/live/startup.sh. Figures only; nothing here passes
# or fails.
#
# Usage: bench/live/peers.sh [--quick] [--cpus CLIENT,SERVER] [--seconds S] [--rounds N] [LABEL=]PATH/TO/spiegelflug...
#   S seconds measured a run (2), N rounds (3). Several builds of the saver run as
#   programs of their own in the same rounds, each under its LABEL (spiegelflug, or
#   spiegelflug1, 2, ... when there are several without one).
#   --quick: a check that everything runs (1080p, Speed 10, the savers, the floor and
#   penrose, one round of 1 s after 2 s: not the steady state).
set -uo pipefail

quick=0
cpus="$(($(nproc) - 2)),$(($(nproc) - 1))"
seconds=2
rounds=3
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) quick=1; shift ;;
    --cpus) cpus="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 1 ]; then
  echo "usage: $0 [--quick] [--cpus CLIENT,SERVER] [--seconds S] [--rounds N] [LABEL=]PATH/TO/spiegelflug..." >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=live_tools.sh
. "$here/live_tools.sh"
read_savers peers "$@"
client_cpu="${cpus%,*}"
server_cpu="${cpus#*,}"
# The CPUs everything else runs on: all that this process may use but the two above.
elsewhere=$(taskset -c -p $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- -v a="$client_cpu" -v b="$server_cpu" '{
    last = NF > 1 ? $2 : $1
    for (c = $1; c <= last; ++c) if (c != a && c != b) printf "%s%d", n++ ? "," : "", c
  }')
hacks_dir=/usr/libexec/xscreensaver

kinds=(xvfb xorg)
sizes=(1920x1080 3840x2160)
intervals=(100 10)
programs=("${savers[@]}" idle penrose popsquares deco)
warmup_steps=600
if [ "$quick" = 1 ]; then
  sizes=(1920x1080)
  intervals=(10)
  programs=("${savers[@]}" idle penrose)
  warmup_steps=0
  seconds=1
  rounds=1
fi

idle=$(live_tool idle_client "${saver_binary[${savers[0]}]}") || exit 1

for tool in Xvfb Xorg xdpyinfo taskset; do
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

work="$(mktemp -d)"
# shellcheck source=../../tests/live/xvfb.sh
. "$here/../../tests/live/xvfb.sh"
# shellcheck source=servers.sh
. "$here/servers.sh"
# shellcheck source=process_figures.sh
. "$here/process_figures.sh"

# One slot a program, its server and the conditions it runs in.
slot_kind=() slot_size=() slot_interval=() slot_program=() slot_client=() slot_server=()
cleanup() {
  local client
  for client in "${slot_client[@]}"; do
    kill -CONT "$client" 2>/dev/null
    kill "$client" 2>/dev/null
  done
  for client in "${slot_client[@]}"; do wait "$client" 2>/dev/null; done
  stop_servers
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

is_saver() { [ -n "${saver_binary[$1]:-}" ]; }

# start_slot KIND SIZE INTERVAL PROGRAM: its server and the program in it.
start_slot() {
  local kind="$1" size="$2" interval="$3" name="$4" slot=${#slot_kind[@]}
  start_server "$kind" "$size" || return 1
  local folder="$work/slot$slot"
  mkdir -p "$folder"
  if is_saver "$name"; then
    write_control_ini "$folder/windows" -3
    printf '[Screen Saver.Zemlaro Spiegelflug]\r\nSpeed=%s\r\n' "$interval" >>"$folder/windows/control.ini"
    DISPLAY="$SERVER_DISPLAY" "${saver_binary[$name]}" --windows-dir "$folder/windows" /s >"$folder/log" 2>&1 &
  elif [ "$name" = idle ]; then
    DISPLAY="$SERVER_DISPLAY" "$idle" --delay $((interval * 1000)) >"$folder/log" 2>&1 &
  else
    DISPLAY="$SERVER_DISPLAY" "$hacks_dir/$name" --window --geometry "$size+0+0" \
      --delay $((interval * 1000)) >"$folder/log" 2>&1 &
  fi
  slot_client+=($!)
  slot_server+=("$SERVER_PID")
  slot_kind+=("$kind") slot_size+=("$size") slot_interval+=("$interval") slot_program+=("$name")
}

# The savers first, so that their warm-up starts as early as it can.
longest=0
for interval in "${intervals[@]}"; do
  [ "$interval" -gt "$longest" ] && longest=$interval
done
for name in "${programs[@]}"; do
  is_saver "$name" || [ "$name" = idle ] || [ -x "$hacks_dir/$name" ] || continue
  is_saver "$name" && savers_started=$(now_ms)
  for kind in "${kinds[@]}"; do
    for size in "${sizes[@]}"; do
      for interval in "${intervals[@]}"; do
        start_slot "$kind" "$size" "$interval" "$name" || exit 1
      done
    done
  done
done
echo "peers: ${#slot_kind[@]} programs started, each on its own server; warming up" >&2
sleep 3
for slot in "${!slot_kind[@]}"; do
  if ! kill -0 "${slot_client[$slot]}" 2>/dev/null; then
    echo "peers: ${slot_program[$slot]} on ${slot_kind[$slot]} ${slot_size[$slot]} ended early:" >&2
    cat "$work/slot$slot/log" >&2
    exit 1
  fi
  is_saver "${slot_program[$slot]}" || kill -STOP "${slot_client[$slot]}"
done
# The savers' start-up (window, desktop grab) comes before their first step: 2 s more.
warm_ms=$((warmup_steps * longest + 2000))
remaining=$((savers_started + warm_ms - $(now_ms)))
[ "$remaining" -gt 0 ] && sleep "$(awk -v ms="$remaining" 'BEGIN {print ms / 1000}')"
for slot in "${!slot_kind[@]}"; do
  is_saver "${slot_program[$slot]}" && taskset -a -p -c "$elsewhere" "${slot_client[$slot]}" >/dev/null
  taskset -a -p -c "$elsewhere" "${slot_server[$slot]}" >/dev/null
done

load_before=$(cut -d' ' -f1 /proc/loadavg)
: >"$work/results"
for ((round = 1; round <= rounds; ++round)); do
  echo "peers: round $round of $rounds" >&2
  for kind in "${kinds[@]}"; do
    for size in "${sizes[@]}"; do
      for interval in "${intervals[@]}"; do
        # This condition's slots, in an order that moves on by one each round.
        condition=()
        for slot in "${!slot_kind[@]}"; do
          [ "${slot_kind[$slot]} ${slot_size[$slot]} ${slot_interval[$slot]}" = "$kind $size $interval" ] &&
            condition+=("$slot")
        done
        count=${#condition[@]}
        for ((i = 0; i < count; ++i)); do
          slot=${condition[$(((i + round) % count))]}
          client=${slot_client[$slot]} server=${slot_server[$slot]}
          taskset -a -p -c "$client_cpu" "$client" >/dev/null
          taskset -a -p -c "$server_cpu" "$server" >/dev/null
          kill -CONT "$client"
          sleep 0.5
          c0=$(cpu_ns "$client"); x0=$(cpu_ns "$server"); v0=$(wakeups "$client"); t0=$(now_us)
          sleep "$seconds"
          c1=$(cpu_ns "$client"); x1=$(cpu_ns "$server"); v1=$(wakeups "$client"); t1=$(now_us)
          if is_saver "${slot_program[$slot]}"; then
            taskset -a -p -c "$elsewhere" "$client" >/dev/null
          else
            kill -STOP "$client"
          fi
          taskset -a -p -c "$elsewhere" "$server" >/dev/null
          echo "$kind $size $interval ${slot_program[$slot]} $round $((c1 - c0)) $((x1 - x0)) $((v1 - v0)) $((t1 - t0))" \
            >>"$work/results"
        done
      done
    done
  done
done
load_after=$(cut -d' ' -f1 /proc/loadavg)
for slot in "${!slot_kind[@]}"; do
  echo "${slot_kind[$slot]} ${slot_size[$slot]} ${slot_interval[$slot]} ${slot_program[$slot]}" \
    "$(awk '/VmHWM/ {print $2}' /proc/"${slot_client[$slot]}"/status)" >>"$work/peaks"
done

echo "$(date -u '+%Y-%m-%d %H:%M'), $(nproc) cores, load $load_before then $load_after;" \
  "client on CPU $client_cpu, X server on CPU $server_cpu; warm-up $warm_ms ms;" \
  "$seconds s a run, $rounds rounds"
echo
echo "| server | screen | frame every | program | client per frame | X server per frame | both per frame (min-max) | to penrose, min / median / max | wake-ups per frame | peak memory |"
echo "|---|---|---|---|---|---|---|---|---|---|"
awk -v programs="${programs[*]}" '
  function sort(a, n,   i, j, t) {
    for (i = 2; i <= n; ++i) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; --j) a[j + 1] = a[j]; a[j + 1] = t }
  }
  function median(list,   n, a, i) {
    n = split(list, a, " "); for (i = 1; i <= n; ++i) a[i] += 0; sort(a, n)
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function least(list,   n, a, i, m) { n = split(list, a, " "); m = a[1] + 0; for (i = 2; i <= n; ++i) if (a[i] + 0 < m) m = a[i] + 0; return m }
  function most(list,   n, a, i, m) { n = split(list, a, " "); m = a[1] + 0; for (i = 2; i <= n; ++i) if (a[i] + 0 > m) m = a[i] + 0; return m }
  FNR == NR { peak[$1 " " $2 " " $3 " " $4] = $5; next }
  {
    condition = $1 " " $2 " " $3; key = condition " " $4
    if (!(condition in seen)) { seen[condition] = 1; conditions[++count] = condition }
    frames = $9 / 1000 / $3
    client[key] = client[key] " " $6 / 1000 / frames
    server[key] = server[key] " " $7 / 1000 / frames
    both[key] = both[key] " " ($6 + $7) / 1000 / frames
    wake[key] = wake[key] " " $8 / frames
    cost[key, $5] = ($6 + $7) / frames
    rounds_of[key] = rounds_of[key] " " $5
  }
  END {
    names = split(programs, name, " ")
    for (c = 1; c <= count; ++c) for (p = 1; p <= names; ++p) {
      key = conditions[c] " " name[p]
      if (!(key in client)) continue
      split(key, f, " "); penrose = conditions[c] " penrose"
      ratios = ""
      n = split(rounds_of[key], r, " ")
      for (i = 1; i <= n; ++i) if ((penrose, r[i]) in cost) ratios = ratios " " cost[key, r[i]] / cost[penrose, r[i]]
      printf "| %s | %s | %d ms | %s | %.0f µs | %.0f µs | %.0f µs (%.0f-%.0f) | %s | %.1f | %.1f MiB |\n",
        f[1], f[2], f[3], f[4], median(client[key]), median(server[key]), median(both[key]),
        least(both[key]), most(both[key]),
        ratios == "" ? "" : sprintf("%.2f / %.2f / %.2f", least(ratios), median(ratios), most(ratios)),
        median(wake[key]), peak[key] / 1024
    }
  }' "$work/peaks" "$work/results"
