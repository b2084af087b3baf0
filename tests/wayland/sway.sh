# Shared by the Wayland live test and benchmark: a headless compositor of its own for one
# script, with two outputs of different sizes side by side. Source it; it defines
# functions only.
#
# sway refuses to run as root, so it runs as the unprivileged user nobody, in a runtime
# folder that user owns; clients (of any user) reach it through that folder's socket.

# The outputs' names and sizes (a caller may set the sizes before start_sway); the
# second lies right of the first, the desktop is #204080.
SWAY_OUTPUT_1="HEADLESS-1" SWAY_SIZE_1="${SWAY_SIZE_1:-800x600}"
SWAY_OUTPUT_2="HEADLESS-2" SWAY_SIZE_2="${SWAY_SIZE_2:-640x480}"

# start_sway: starts sway and exports XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK.
# Sets SWAY_PID. Needs $work (a scratch folder).
start_sway() {
  local run="$work/run" tries=0
  rm -rf "$run"
  mkdir -m 700 "$run"
  chown 65534:65534 "$run"
  cat >"$work/sway.config" <<CONFIG
output $SWAY_OUTPUT_1 mode $SWAY_SIZE_1 pos 0 0
output $SWAY_OUTPUT_2 mode $SWAY_SIZE_2 pos ${SWAY_SIZE_1%x*} 0
output * bg #204080 solid_color
default_border none
CONFIG
  chmod 644 "$work/sway.config"
  # The environment is the compositor's alone: a DISPLAY of the caller's would make it
  # start Xwayland.
  env -i PATH="$PATH" XDG_RUNTIME_DIR="$run" HOME="$run" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=2 \
    setpriv --reuid=65534 --regid=65534 --clear-groups \
    sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
  SWAY_PID=$!
  export XDG_RUNTIME_DIR="$run"
  export WAYLAND_DISPLAY=wayland-1
  unset DISPLAY
  until [ -S "$run/wayland-1" ] && ls "$run"/sway-ipc.*.sock >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$SWAY_PID" 2>/dev/null; then
      echo "sway did not start:" >&2
      cat "$work/sway.log" >&2
      return 1
    fi
    sleep 0.05
  done
  SWAYSOCK="$(ls "$run"/sway-ipc.*.sock | head -n1)"
  export SWAYSOCK
}

stop_sway() {
  if [ -n "${SWAY_PID:-}" ]; then
    kill "$SWAY_PID" 2>/dev/null || true
    wait "$SWAY_PID" 2>/dev/null || true
    SWAY_PID=""
  fi
}
