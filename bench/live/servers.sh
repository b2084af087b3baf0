# shellcheck shell=bash
# Shared by the live benchmarks that compare X servers: starts one virtual X server of a
# given kind and size, on a display of its own choosing (-displayfd), with one screen of
# depth 24. Source it; it defines functions only. Needs $work; every server it starts is
# listed in $work/server_pids, which stop_servers ends (call it from the caller's trap).
#   xvfb  Xvfb
#   xorg  Xorg with the dummy video driver, one output of the given size, no input devices

# start_server KIND WIDTHxHEIGHT: sets SERVER_PID and SERVER_DISPLAY (":N").
start_server() {
  local kind="$1" size="$2" dir
  dir=$(mktemp -d "$work/server.XXXXXX")
  case "$kind" in
    xvfb)
      Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" \
        >"$dir/log" 2>&1 &
      ;;
    xorg)
      write_dummy_conf "$size" >"$dir/xorg.conf"
      # Any seat but seat0 keeps Xorg off the console.
      Xorg -displayfd 3 -config "$dir/xorg.conf" -seat "seat-bench-$$-${dir##*.}" -noreset \
        -nolisten tcp -ac -logfile "$dir/log" 3>"$dir/display" >"$dir/out" 2>&1 &
      ;;
    *) echo "start_server: no server kind $kind" >&2; return 1 ;;
  esac
  SERVER_PID=$!
  echo "$SERVER_PID" >>"$work/server_pids"
  if ! wait_for 60 live_server_named "$SERVER_PID" "$dir/display" || [ ! -s "$dir/display" ]; then
    echo "$kind $size did not start:" >&2
    tail -n 20 "$dir/log" >&2
    return 1
  fi
  SERVER_DISPLAY=":$(head -n1 "$dir/display")"
  # Ready once a client gets an answer.
  DISPLAY="$SERVER_DISPLAY" wait_for 60 xdpyinfo >/dev/null 2>&1
}

stop_servers() {
  local server
  [ -f "$work/server_pids" ] || return 0
  while read -r server; do kill "$server" 2>/dev/null; done <"$work/server_pids"
  while read -r server; do wait "$server" 2>/dev/null; done <"$work/server_pids"
  rm -f "$work/server_pids"
}

# write_dummy_conf WIDTHxHEIGHT: an Xorg configuration with one dummy output of that
# mode (60 Hz at 1920x1080, 30 Hz above, within the driver's pixel clock).
write_dummy_conf() {
  local size="$1" mode
  case "$size" in
    1920x1080) mode='"1920x1080" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync' ;;
    3840x2160) mode='"3840x2160" 297.00 3840 4016 4104 4400 2160 2168 2178 2250 +hsync +vsync' ;;
    *) echo "write_dummy_conf: no mode for $size" >&2; return 1 ;;
  esac
  local width="${size%x*}" height="${size#*x}"
  cat <<CONF
Section "ServerFlags"
  Option "DontVTSwitch" "true"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam $((width * height * 4 / 1024 + 4096))
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5-200
  VertRefresh 5-200
  Modeline $mode
  Option "PreferredMode" "$size"
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "$size"
    Virtual $width $height
  EndSubSection
EndSection
CONF
}
