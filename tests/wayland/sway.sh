# Shared by the Wayland live test and benchmark: a headless compositor of its own for one
# script, with two outputs of different sizes side by side. Sourced by the live tests'
# library (tests/live/lib.sh), whose waits it uses; it defines functions only.
#
# sway refuses to run as root, so it runs as the unprivileged user nobody, in a runtime
# folder that user owns; clients (of any user) reach it through that folder's socket.

# The outputs' names and sizes (a caller may set the sizes before start_sway); the
# second lies right of the first, the desktop is #204080.
SWAY_OUTPUT_1="HEADLESS-1" SWAY_SIZE_1="${SWAY_SIZE_1:-800x600}"
SWAY_OUTPUT_2="HEADLESS-2" SWAY_SIZE_2="${SWAY_SIZE_2:-640x480}"

# run_sway CONFIG LOG VARIABLE=VALUE...: starts sway as nobody with the config, its
# output into LOG, in an environment of its own (a DISPLAY of the caller's would make it
# start Xwayland) with the variables given; prints nothing, sets SWAY_STARTED to its pid.
run_sway() {
  local config="$1" log="$2"
  shift 2
  chmod 644 "$config"
  env -i PATH="$PATH" XDG_RUNTIME_DIR="$work/run" HOME="$work/run" WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman "$@" \
    setpriv --reuid=65534 --regid=65534 --clear-groups sway -c "$config" >"$log" 2>&1 &
  SWAY_STARTED=$!
}

# wait_sway PID SOCKET: waits up to 60 s until that sway serves SOCKET (a name in the
# runtime folder) and its IPC socket; prints the IPC socket's path.
wait_sway() {
  local ipc="$work/run/sway-ipc.65534.$1.sock"
  if ! wait_for 60 sway_serves "$1" "$work/run/$2" "$ipc" || ended "$1"; then
    echo "sway did not start" >&2
    return 1
  fi
  echo "$ipc"
}
# sway_serves PID SOCKET IPC: both sockets are there, or that sway has ended.
sway_serves() { { [ -S "$2" ] && [ -S "$3" ]; } || ended "$1"; }

# start_sway: starts sway and exports XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK.
# Sets SWAY_PID. Needs $work (a scratch folder).
start_sway() {
  local run="$work/run"
  rm -rf "$run"
  mkdir -m 700 "$run"
  chown 65534:65534 "$run"
  # The windows of a nested sway (start_nested_sway) float at its outputs' sizes.
  cat >"$work/sway.config" <<CONFIG
output $SWAY_OUTPUT_1 mode $SWAY_SIZE_1 pos 0 0
output $SWAY_OUTPUT_2 mode $SWAY_SIZE_2 pos ${SWAY_SIZE_1%x*} 0
output * bg #204080 solid_color
default_border none
for_window [title="^wlroots - WL-1\$"] floating enable, resize set ${SWAY_SIZE_1/x/ }
for_window [title="^wlroots - WL-2\$"] floating enable, resize set ${SWAY_SIZE_2/x/ }
for_window [title="^wlroots - WL-[3-9]\$"] floating enable, resize set ${SWAY_SIZE_2/x/ }
CONFIG
  run_sway "$work/sway.config" "$work/sway.log" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2
  SWAY_PID=$SWAY_STARTED
  export XDG_RUNTIME_DIR="$run"
  export WAYLAND_DISPLAY=wayland-1
  unset DISPLAY
  if ! SWAYSOCK="$(wait_sway "$SWAY_PID" wayland-1)"; then
    cat "$work/sway.log" >&2
    return 1
  fi
  export SWAYSOCK
}

# start_nested_sway: a second sway inside the first (start_sway before), on its Wayland
# backend: its outputs WL-1 and WL-2, of the first's sizes and places, are windows of the
# first (floating, so that one going leaves the others' sizes; outputs made later with
# create_output are of the second's size), and closing one (unplug_nested WL-2) removes
# that output as an unplug does.
# Exports WAYLAND_DISPLAY and SWAYSOCK of the nested sway, PARENT_SWAYSOCK of the
# first; sets NESTED_PID.
start_nested_sway() {
  cat >"$work/nested.config" <<CONFIG
output WL-1 mode $SWAY_SIZE_1 pos 0 0
output WL-2 mode $SWAY_SIZE_2 pos ${SWAY_SIZE_1%x*} 0
output * bg #204080 solid_color
default_border none
CONFIG
  run_sway "$work/nested.config" "$work/nested.log" WLR_BACKENDS=wayland WLR_WL_OUTPUTS=2 \
    WAYLAND_DISPLAY=wayland-1
  NESTED_PID=$SWAY_STARTED
  PARENT_SWAYSOCK="$SWAYSOCK"
  if ! SWAYSOCK="$(wait_sway "$NESTED_PID" wayland-2)"; then
    cat "$work/nested.log" >&2
    return 1
  fi
  export WAYLAND_DISPLAY=wayland-2 SWAYSOCK PARENT_SWAYSOCK
}

# unplug_nested OUTPUT: the nested sway loses that output.
unplug_nested() {
  SWAYSOCK="$PARENT_SWAYSOCK" swaymsg -q "[title=\"^wlroots - $1\$\"] kill"
}

stop_nested_sway() {
  if [ -n "${NESTED_PID:-}" ]; then
    kill "$NESTED_PID" 2>/dev/null || true
    wait "$NESTED_PID" 2>/dev/null || true
    NESTED_PID=""
  fi
}

stop_sway() {
  stop_nested_sway
  if [ -n "${SWAY_PID:-}" ]; then
    kill "$SWAY_PID" 2>/dev/null || true
    wait "$SWAY_PID" 2>/dev/null || true
    SWAY_PID=""
  fi
}
