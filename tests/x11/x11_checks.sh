# Shared by the X11 tests: windows of the test's own client, savers started in the
# background by name, and checks of their exits and pictures. Source it after xvfb.sh;
# it defines functions only. Needs $work, $binary and (for windows) $test_window.

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# finish: the test's exit status.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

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
  local tries=0
  until [ -s "$work/window-$name.id" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "the test window $name did not open" >&2
      return 1
    fi
    sleep 0.05
  done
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
  local name="$1" want="$2" what="$3" limit="$4" pid="${saver_pids[$1]}" started status
  started=$(now_ms)
  while kill -0 "$pid" 2>/dev/null && [ $(( $(now_ms) - started )) -lt "$limit" ]; do
    sleep 0.01
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    fail "$what: still running after $limit ms"
    return
  fi
  wait "$pid"
  status=$?
  if [ "$status" -eq "$want" ]; then
    pass "$what: status $status after $(( $(now_ms) - started )) ms"
  else
    fail "$what: status $status, expected $want"
    cat "$work/saver-$name.log"
  fi
}

# stop_all: ends every saver and window still running.
stop_all() {
  local pid
  for pid in "${saver_pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  for pid in "${window_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${saver_pids[@]}" "${window_pids[@]}"; do wait "$pid" 2>/dev/null; done
}

# fraction_lit FILE [CROP]: the share of pixels that are not black.
fraction_lit() {
  convert "$1" ${2:+-crop "$2"} -colorspace gray -threshold 1% -format '%[fx:mean]' info:
}

# lit_between VALUE LOW HIGH: LOW < VALUE < HIGH.
lit_between() { awk "BEGIN {exit !($1 > $2 && $1 < $3)}"; }

# await_lit WINDOW FILE LOW HIGH: photographs WINDOW into FILE until the part of it that
# is lit lies between LOW and HIGH, and prints the last figure. Called where the saver
# should show that already; the further 10 s at most are for a machine so busy that it
# started late.
await_lit() {
  local window="$1" file="$2" low="$3" high="$4" lit=0 deadline=$((SECONDS + 10))
  while :; do
    import -window "$window" "$file" 2>/dev/null && lit=$(fraction_lit "$file")
    lit_between "$lit" "$low" "$high" && break
    [ $SECONDS -ge $deadline ] && break
    sleep 0.2
  done
  echo "$lit"
}

# expect_mirrored FILE WHAT [CROP]: the picture (or its CROP) is its own mirror image
# left to right and top to bottom, as the saver's fourfold rectangles are about the
# centre of the screen they were drawn for. A few pixels may differ (an outline being
# drawn, rounding at the centre line).
expect_mirrored() {
  local file="$1" what="$2" crop="${3:-}" part="$work/mirror-part.png" differ total
  convert "$file" ${crop:+-crop "$crop" +repage} "$part"
  total=$(identify -format '%[fx:w*h]' "$part")
  differ=$(convert "$part" \( "$part" -flop -flip \) -compose difference -composite \
    -colorspace gray -threshold 1% -format '%[fx:mean*w*h]' info:)
  if awk "BEGIN {exit !($differ <= $total * 0.01)}"; then
    pass "$what ($differ of $total pixels differ)"
  else
    fail "$what: $differ of $total pixels differ from the mirror image"
  fi
}
