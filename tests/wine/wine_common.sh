# Shared by the Wine tests: the wineprefix, the saver's control.ini in it, and waiting
# for windows and processes. Source it after tests/live/lib.sh and after setting $wine
# (wine64) and $work (a scratch folder); it defines functions and $wineserver only.
wineserver="$(dirname "$wine")/wineserver"

# make_prefix: a new wineprefix in $work/prefix (on the display already exported). Sets
# $windows (C:\windows), $roaming (%APPDATA%) and $profile (the saver's control.ini there).
make_prefix() {
  export WINEPREFIX="$work/prefix" WINEDEBUG=-all
  # No offers to download Mono or Gecko while the prefix is made.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  echo "making the wineprefix"
  if ! timeout 180 "$wine" wineboot -i >"$work/wineboot.log" 2>&1; then
    cat "$work/wineboot.log"
    echo "wineboot failed"
    return 1
  fi
  windows="$WINEPREFIX/drive_c/windows"
  local appdata
  appdata=$("$wine" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
  roaming=$("$wine" winepath -u "$appdata" 2>/dev/null | tr -d '\r')
  roaming="${roaming%/}"
  if [ ! -d "$roaming" ]; then
    echo "no %APPDATA% folder in the prefix ($appdata)"
    return 1
  fi
  profile="$roaming/Spiegelflug/control.ini"
}

winpath() { echo "Z:${1//\//\\}"; }

# write_ini FILE LINES...: a control.ini with CRLF line ends (its folder made).
write_ini() {
  local file="$1"
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\r\n' "$@" >"$file"
}

# wait_x_window REGEX [SECONDS]: the id of a visible X window whose name matches, within
# the time (default 30 s).
wait_x_window() { wait_for "${2:-30}" x_window "$1"; }
x_window() {
  local id
  id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
  [ -n "$id" ] && echo "$id"
}

# wait_no_x_window REGEX [SECONDS]: true once no visible X window's name matches.
wait_no_x_window() { wait_for "${2:-30}" no_x_window "$1"; }
no_x_window() { [ -z "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; }

# wait_exit PID SECONDS: waits for the process; its status, or 124 after the time (the
# process is then ended).
wait_exit() {
  if ! wait_gone "$1" "$2"; then
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 124
  fi
  wait "$1"
}

# wait_file FILE SECONDS: true once the file exists and is not empty.
wait_file() { wait_for "$2" test -s "$1"; }

# saver_pids ARGUMENT: the processes of this prefix that run the saver with that
# argument (other engineers' Wine tests may run theirs at the same time).
saver_pids() {
  local pid
  for pid in $(pgrep -f "spiegelflug.scr.* $1" 2>/dev/null); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
}

# coloured_pixels FILE: pixels that are neither black nor grey.
coloured_pixels() {
  convert "$1" -colorspace HSL -channel G -separate -threshold 10% -format "%[fx:round(mean*w*h)]" info:
}

# wait_screen_window WIDTH HEIGHT [SECONDS]: the id of the saver's visible, unnamed X
# window of that size (Wine names its class after the program; Wine keeps unnamed windows
# of its own too), within the time (default 30 s).
wait_screen_window() { wait_for "${3:-30}" screen_window "$1" "$2"; }
screen_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
    if xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"spiegelflug.scr"' &&
      xwininfo -id "$id" 2>/dev/null | grep -q "Width: $1\$" &&
      xwininfo -id "$id" 2>/dev/null | grep -q "Height: $2\$"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# wait_coloured SECONDS: true once the screen shows more than 100 coloured pixels (the
# saver's rectangles); prints their number.
wait_coloured() { wait_for "$1" coloured_screen; }
coloured_screen() {
  local coloured
  import -window root "$work/screen.png" 2>/dev/null || return 1
  coloured=$(coloured_pixels "$work/screen.png" 2>/dev/null)
  [ "${coloured:-0}" -gt 100 ] && echo "$coloured"
}

# focus_window ID: gives the X window the keyboard focus and waits (30 s at most) until
# it has it.
focus_window() { wait_for 30 focused "$1"; }
# focused ID: the window has the focus; if not, it is given it again.
focused() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
  xdotool windowfocus "$1" 2>/dev/null
  return 1
}
