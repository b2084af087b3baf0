# Shared by the Wine tests: the wineprefix, the saver's control.ini in it, and waiting
# for windows and processes. Source it after setting $wine (wine64) and $work (a scratch
# folder); it defines functions and $wineserver only.
wineserver="$(dirname "$wine")/wineserver"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# finish: the closing line and the exit status.
finish() {
  [ "$failures" -eq 0 ] && echo "all Wine tests passed" || echo "$failures Wine test(s) failed"
  [ "$failures" -eq 0 ]
}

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
# the time (default 20 s).
wait_x_window() {
  local tries=0 id
  while :; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    tries=$((tries + 1))
    [ "$tries" -gt $((${2:-20} * 20)) ] && return 1
    sleep 0.05
  done
}

# wait_no_x_window REGEX [SECONDS]: true once no visible X window's name matches.
wait_no_x_window() {
  local tries=0
  while [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt $((${2:-20} * 20)) ] && return 1
    sleep 0.05
  done
}

# wait_exit PID SECONDS: waits for the process; its status, or 124 after the time (the
# process is then ended).
wait_exit() {
  local pid="$1" tries=0
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt $(($2 * 20)) ]; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      return 124
    fi
    sleep 0.05
  done
  wait "$pid"
}

# wait_file FILE SECONDS: true once the file exists and is not empty.
wait_file() {
  local tries=0
  until [ -s "$1" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt $(($2 * 20)) ] && return 1
    sleep 0.05
  done
}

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
# of its own too), within the time (default 20 s).
wait_screen_window() {
  local tries=0 id found
  while :; do
    found=""
    for id in $(xdotool search --onlyvisible --name '^$' 2>/dev/null); do
      if xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"spiegelflug.scr"' &&
        xwininfo -id "$id" 2>/dev/null | grep -q "Width: $1\$" &&
        xwininfo -id "$id" 2>/dev/null | grep -q "Height: $2\$"; then
        found="$id"
        break
      fi
    done
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    tries=$((tries + 1))
    [ "$tries" -gt $((${3:-20} * 4)) ] && return 1
    sleep 0.25
  done
}

# wait_coloured SECONDS: true once the screen shows more than 100 coloured pixels (the
# saver's rectangles); prints their number.
wait_coloured() {
  local tries=0 coloured=0
  while :; do
    import -window root "$work/screen.png" 2>/dev/null
    coloured=$(coloured_pixels "$work/screen.png" 2>/dev/null)
    if [ "${coloured:-0}" -gt 100 ]; then
      echo "$coloured"
      return 0
    fi
    tries=$((tries + 1))
    [ "$tries" -gt $(($1 * 4)) ] && return 1
    sleep 0.25
  done
}

# focus_window ID: gives the X window the keyboard focus and waits until it has it.
focus_window() {
  local tries=0
  xdotool windowfocus "$1" 2>/dev/null
  until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && return 1
    xdotool windowfocus "$1" 2>/dev/null
    sleep 0.05
  done
}
