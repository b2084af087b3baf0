# Shared by the live benchmarks that time a program's start: a scratch folder and an Xvfb
# of their own, and when the program's first window maps, watched on the root window.
# Source it, then `trap cleanup EXIT`. Sets $work; the caller keeps the program's
# process id in $pid, and start_watcher the watching job's in $watcher.

work="$(mktemp -d)"
pid=""
watcher=""
# shellcheck source=../../tests/live/xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/live/xvfb.sh"

# Ends what is still running and removes the scratch folder.
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -n "$watcher" ] && kill "$watcher" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}

now_us() { local t="$EPOCHREALTIME"; echo "${t/./}"; }

# Every MapNotify on the root window, with the time it was read, microseconds.
start_watcher() {
  : >"$work/maps"
  stdbuf -oL xev -root -event substructure 2>/dev/null |
    while IFS= read -r line; do
      [[ "$line" == MapNotify* ]] && echo "$(now_us)" >>"$work/maps"
    done &
  watcher=$!
  sleep 0.3
}

# first_map_after US: the first MapNotify read after that time, waiting up to 5 s.
first_map_after() {
  local tries=0 t
  while [ "$tries" -lt 500 ]; do
    while read -r t; do
      [ "$t" -gt "$1" ] && { echo "$t"; return 0; }
    done <"$work/maps"
    tries=$((tries + 1))
    sleep 0.01
  done
  return 1
}
