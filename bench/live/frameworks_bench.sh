#!/usr/bin/env bash
# CPU per wall second of the live saver at Speed 100 after the intro (no intro), all its
# processes and threads together, over SECONDS (default 20):
#   one monitor of 1920x1080 (Xvfb), the saver on its own;
#   two monitors of 1920x1080 (Xorg, dummy driver, openbox): the owner and the other
#     monitor's drawing-only saver;
#   under the XScreenSaver daemon, on one monitor and on two: the saver processes it runs.
# Figures only; nothing here passes or fails. Needs root (the daemon runs its savers as
# nobody) or a user that is not root.
# Usage: bench/live/frameworks_bench.sh PATH/TO/spiegelflug [SECONDS]
set -uo pipefail

binary="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
seconds="${2:-20}"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb Xorg openbox xscreensaver xscreensaver-command; do
  command -v "$tool" >/dev/null 2>&1 || { echo "frameworks_bench: $tool is not installed"; exit 1; }
done

work="$(mktemp -d)"
chmod 755 "$work"
wm_pid="" daemon_pid=""
# shellcheck source=../../tests/live/xvfb.sh
. "$here/../../tests/live/xvfb.sh"
# shellcheck source=../../tests/x11/xorg_dummy.sh
. "$here/../../tests/x11/xorg_dummy.sh"
cleanup() {
  pkill -KILL -f -- "--windows-dir $work/windows" 2>/dev/null
  [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  stop_xvfb
  stop_xorg
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)

windows_folder() {
  rm -rf "$work/windows"
  mkdir -p "$work/windows"
  printf '[Screen Saver.Zemlaro]\r\nintroType=-3\r\n' >"$work/windows/control.ini"
  [ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$work/windows"
}
savers() { pgrep -f -- "--windows-dir $work/windows"; }

# shellcheck source=process_figures.sh
. "$here/process_figures.sh"

# report LABEL MONITORS: measures the savers running now.
report() {
  local label="$1" monitors="$2" pids cpu_start cpu_end wall_start wall_end
  sleep 1
  mapfile -t pids < <(savers)
  cpu_start=$(cpu_ns "${pids[@]}")
  wall_start=$(date +%s%N)
  sleep "$seconds"
  cpu_end=$(cpu_ns "${pids[@]}")
  wall_end=$(date +%s%N)
  awk -v c=$((cpu_end - cpu_start)) -v w=$((wall_end - wall_start)) -v n="${#pids[@]}" \
    -v m="$monitors" -v l="$label" \
    'BEGIN {printf "%-40s %d processes: %.3f %% of one core (%.3f %% per monitor)\n", l, n, c / w * 100, c / w * 100 / m}'
}

own_saver() {
  windows_folder
  "$binary" --windows-dir "$work/windows" /s >"$work/saver.log" 2>&1 &
  local owner=$!
  report "$1" "$2"
  kill "$owner" 2>/dev/null
  wait "$owner" 2>/dev/null
}

under_daemon() {
  windows_folder
  local home="$work/home"
  rm -rf "$home"
  mkdir -p "$home"
  printf 'mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\ntimeout: 1:00:00\nprograms: "Zemlaro Spiegelflug" %s --root --windows-dir %s \\n\n' \
    "$binary" "$work/windows" >"$home/.xscreensaver"
  [ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$home"
  "${as_user[@]}" env HOME="$home" DISPLAY="$DISPLAY" xscreensaver --no-splash >"$work/daemon.log" 2>&1 &
  daemon_pid=$!
  for _ in $(seq 100); do
    "${as_user[@]}" env HOME="$home" DISPLAY="$DISPLAY" xscreensaver-command --time >/dev/null 2>&1 && break
    sleep 0.05
  done
  "${as_user[@]}" env HOME="$home" DISPLAY="$DISPLAY" xscreensaver-command --activate >/dev/null 2>&1
  # The daemon starts one saver per monitor; measure once all of them run.
  for _ in $(seq 100); do
    [ "$(savers | wc -l)" -ge "$2" ] && break
    sleep 0.05
  done
  report "$1" "$2"
  "${as_user[@]}" env HOME="$home" DISPLAY="$DISPLAY" xscreensaver-command --deactivate >/dev/null 2>&1
  kill "$daemon_pid" 2>/dev/null
  wait "$daemon_pid" 2>/dev/null
  daemon_pid=""
}

echo "== $seconds s at Speed 100, no intro"
rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset -ac 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
own_saver "one monitor, on its own" 1
under_daemon "one monitor, under XScreenSaver" 1
stop_xvfb

start_xorg_two_monitors wide || { echo "Xorg with two monitors did not start"; exit 1; }
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5
own_saver "two monitors, on its own" 2
under_daemon "two monitors, under XScreenSaver" 2
