# Shared by the live test and the live benchmark: a virtual X server of its own for one
# script, and waiting for the saver's window. Source it; it defines functions only.

# start_xvfb WIDTHxHEIGHT [DEPTH [ARGUMENT...]]: starts Xvfb on a free display, 24 bits
# deep unless told and with any further arguments of Xvfb's, and exports DISPLAY.
# Sets XVFB_PID. Needs $work (a scratch folder).
start_xvfb() {
  local size="$1" depth="${2:-24}"
  shift $(($# < 2 ? $# : 2))
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x${depth}" "$@" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local tries=0
  until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
      echo "Xvfb did not start:" >&2
      cat "$work/xvfb.log" >&2
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$work/display")"
  # A compositor of the caller's would take the saver to Wayland instead.
  unset WAYLAND_DISPLAY
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}

# wait_window: waits up to 5 s until one visible window of the saver is mapped; prints
# its id.
wait_window() {
  local tries=0 ids
  while :; do
    ids=$(xdotool search --onlyvisible --name '^Spiegelflug$' 2>/dev/null || true)
    if [ -n "$ids" ]; then
      echo "$ids"
      return 0
    fi
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && return 1
    sleep 0.05
  done
}

# now_ms: wall-clock milliseconds.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# write_control_ini DIR INTRO: a fresh Windows folder whose control.ini picks the intro.
write_control_ini() {
  mkdir -p "$1"
  printf '[Screen Saver.Zemlaro]\r\nintroType=%s\r\n' "$2" >"$1/control.ini"
}
