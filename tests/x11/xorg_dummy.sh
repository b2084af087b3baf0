# A virtual X server with two monitors side by side, for the tests and benchmarks that
# need more than one: Xorg with the dummy video driver (Xvfb cannot give two monitors).
# Source it; it defines functions only. Needs $work.
#   left  (DUMMY0, primary) 1280x1024 at 0,0     (wide: 1920x1080 at 0,0)
#   right (DUMMY1)          1024x768  at 1280,0  (wide: 1920x1080 at 1920,0)

# start_xorg_two_monitors [wide]: starts the server on a display of its choice and exports
# DISPLAY. Sets XORG_PID. Returns 77 when Xorg or its dummy driver is not installed.
start_xorg_two_monitors() {
  command -v Xorg >/dev/null 2>&1 || return 77
  [ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] || return 77
  local left='"1280x1024" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync'
  local right='"1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync'
  local left_size=1280x1024 right_size=1024x768 right_x=1280 virtual="2304 1024"
  if [ "${1:-}" = wide ]; then
    left='"1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync'
    right=$left
    left_size=1920x1080 right_size=1920x1080 right_x=1920 virtual="3840 1080"
  fi
  cat >"$work/xorg.conf" <<CONF
Section "ServerFlags"
  Option "DontVTSwitch" "true"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
  Option "Monitor-DUMMY0" "left"
  Option "Monitor-DUMMY1" "right"
EndSection
Section "Monitor"
  Identifier "left"
  Modeline $left
  Option "PreferredMode" "$left_size"
  Option "Position" "0 0"
  Option "Primary" "true"
EndSection
Section "Monitor"
  Identifier "right"
  Modeline $right
  Option "PreferredMode" "$right_size"
  Option "Position" "$right_x 0"
  Option "Enable" "true"
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "left"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual $virtual
  EndSubSection
EndSection
CONF
  # The server picks a free display itself and names it: other tests run servers too.
  rm -f "$work/xorg.display"
  Xorg -displayfd 3 -config "$work/xorg.conf" -seat "seat-test-$$-$RANDOM" -noreset \
    -nolisten tcp -ac -logfile "$work/xorg.log" 3>"$work/xorg.display" >"$work/xorg.out" 2>&1 &
  XORG_PID=$!
  local deadline=$((SECONDS + 30))
  until [ -s "$work/xorg.display" ]; do
    if ! kill -0 "$XORG_PID" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      echo "Xorg did not start:" >&2
      tail -n 20 "$work/xorg.log" >&2
      return 1
    fi
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$work/xorg.display")"
  # Ready once a client gets an answer.
  until xrandr --listmonitors >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
  return 0
}

stop_xorg() {
  if [ -n "${XORG_PID:-}" ]; then
    kill "$XORG_PID" 2>/dev/null || true
    wait "$XORG_PID" 2>/dev/null || true
    XORG_PID=""
  fi
}
