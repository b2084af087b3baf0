# Shared by the X11 tests: windows of the test's own client, savers started in the
# background by name, and checks of their exits. Source it after
# tests/live/lib.sh; it defines functions only. Needs $work, $binary and (for windows) $test_window.

declare -A saver_pids=()
declare -A window_pids=()

# open_window NAME W H X Y [0xRRGGBB]: a window of the test client (with a framework's
# desktop picture of that colour); its commands go to a FIFO.
open_window() {
  local name="$1" fifo="$work/window-$1.ctl"
  rm -f "$fifo" "$work/window-$name.id"
  mkfifo "$fifo"
  # The client reads the FIFO; a descriptor of ours held open keeps it from seeing its end.
  "$test_window" "$2" "$3" "$4" "$5" ${6:+"$6"} <"$fifo" >"$work/window-$name.id" &
  window_pids[$name]=$!
  eval "exec {fd_$name}>\"$fifo\""
  if ! wait_for 30 test -s "$work/window-$name.id"; then
    echo "the test window $name did not open" >&2
    return 1
  fi
}
window_id() { head -n1 "$work/window-$1.id"; }
window_command() {
  local fd_name="fd_$1"
  echo "$2" >&"${!fd_name}"
}
resize_window() { window_command "$1" "resize $2 $3"; }
destroy_window() { window_command "$1" destroy; }

# start_saver NAME WINDOWS_DIR [host options]: spiegelflug in the background.
start_saver() {
  local name="$1" dir="$2"
  shift 2
  "$binary" --windows-dir "$dir" "$@" >"$work/saver-$name.log" 2>&1 &
  saver_pids[$name]=$!
}
saver_log() { echo "$work/saver-$1.log"; }
saver_pid() { echo "${saver_pids[$1]}"; }
saver_running() { kill -0 "${saver_pids[$1]}" 2>/dev/null; }
stop_saver() { kill -"$2" "${saver_pids[$1]}" 2>/dev/null; }

# expect_exit NAME STATUS WHAT MS: the saver must end with STATUS within MS ms; a hang
# is killed.
expect_exit() {
  expect_status "$3" "$2" "${saver_pids[$1]}" $((($4 + 999) / 1000)) || cat "$work/saver-$1.log"
}

# stop_all: ends every saver and window still running.
stop_all() {
  local pid
  for pid in "${saver_pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  for pid in "${window_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${saver_pids[@]}" "${window_pids[@]}"; do wait "$pid" 2>/dev/null; done
}
