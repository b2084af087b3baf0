#!/usr/bin/env bash
# The native screen saver (spiegelflug.scr) under Wine as a user of today's Windows meets
# it, each case in X windows of its own (no Wine virtual desktop):
#   profile: a password whose encoding begins and ends with the same quote ("axix",
#     stored as 'Lz') set through /c is accepted at /s and as the old password; the
#     number fields take and show three characters, and every control stays inside the
#     dialog; a control.ini with LF line ends, a
#     section that stands twice and an empty value comes out of /c as the headless build
#     writes it;
#   where settings live: with C:\windows read-only, /c stores into %APPDATA%\Spiegelflug,
#     starting from the Windows folder's control.ini; with %APPDATA% read-only nothing is
#     stored anywhere, and the configuration says so in a box; a control.ini that cannot be read stops the saver before it covers
#     anything, with a box and exit status 4;
#   one saver: a second /s ends at once with 0, and one password ends the first;
#   /p ends when its settings page ended without destroying the window; /c:HWND with a
#     window that does not exist opens the configuration;
#   F1 in the change-password dialog opens the German help window, Escape closes it;
#   the intro starts from the real desktop: its first frames match the headless build's
#     from the same picture;
#   two monitors (Xorg's dummy driver): the saver covers both, and a mouse move on the
#     second one ends it.
# Read-only folders are read-only bind mounts in a mount namespace of the test's own, as
# Wine runs as root here and root may write any folder.
# Usage: wine_user_test.sh WINE64 WINDOWS_BUILD_DIR HEADLESS_BINARY
set -u
if [ -z "${SPIEGELFLUG_WINE_NAMESPACE:-}" ]; then
  if SPIEGELFLUG_WINE_NAMESPACE=1 unshare -m --propagation private true 2>/dev/null; then
    SPIEGELFLUG_WINE_NAMESPACE=1 exec unshare -m --propagation private bash "$0" "$@"
  fi
  echo "note: no mount namespace (unshare -m); the read-only cases will fail"
fi
wine="$1"
scr="$2/platform/win32/spiegelflug.scr"
settings_page="$2/tests/windows/settings_page.exe"
dialog_fields="$2/tests/windows/dialog_fields.exe"
headless="$3"
here="$(cd "$(dirname "$0")" && pwd)"

# shellcheck source=../live/lib.sh
source "$here/../live/lib.sh"
make_work
# shellcheck source=wine_common.sh
source "$here/wine_common.sh"

read_only=()
stop_all() {
  [ -n "${WINEPREFIX:-}" ] && "$wineserver" -k 2>/dev/null
  local folder
  for folder in "${read_only[@]}"; do umount "$folder" 2>/dev/null; done
  stop_xvfb
  stop_xorg
}
at_exit stop_all

# make_read_only FOLDER / make_writable FOLDER: a read-only bind mount over the folder.
make_read_only() {
  mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && read_only+=("$1")
}
make_writable() { umount "$1"; }

start_xvfb 640x480 || exit 1
make_prefix || exit 1
fast='[Screen Saver.Zemlaro Spiegelflug]'
kennwort='M,3XwnZ1'  # the encoding of "kennwort"

# configure KEYS...: runs /c, gives its dialog the keys (xdotool key words; "type:TEXT"
# types TEXT; "wait:REGEX" waits for a window of that name and focuses it), and waits
# for the program to end. False when a window does not come or the program does not end.
configure() {
  "$wine" "$scr" /c &
  local config=$! dialog step
  if ! dialog=$(wait_x_window '^Zemlaro: Spiegelflug$'); then
    echo "no configuration dialog"
    kill "$config" 2>/dev/null
    return 1
  fi
  focus_window "$dialog"
  for step in "$@"; do
    case "$step" in
      type:*) xdotool type --delay 40 -- "${step#type:}" ;;
      wait:*)
        if ! dialog=$(wait_x_window "${step#wait:}"); then
          echo "no window ${step#wait:}"
          kill "$config" 2>/dev/null
          return 1
        fi
        focus_window "$dialog"
        ;;
      *) xdotool key "$step" ;;
    esac
  done
  wait_exit "$config" 20
  [ $? -ne 124 ]
}

# The "Setze Kennwort..." button: nine Tabs from the first field reach the check box.
to_password_box=(Tab Tab Tab Tab Tab Tab Tab Tab Tab)
change_dialog='ndere Kennwort'

# unlock PASSWORD: runs /s, wakes it with a key and types the password; true when the
# saver then ends with 0.
unlock() {
  "$wine" "$scr" /s &
  local saver=$! window prompt
  window=$(wait_screen_window 640 480) && focus_window "$window"
  xdotool key space
  if ! prompt=$(wait_x_window '^ZEMLARO: SPIEGELFLUG$'); then
    kill "$saver" 2>/dev/null
    return 1
  fi
  focus_window "$prompt"
  xdotool type --delay 40 "$1"
  xdotool key Return
  wait_exit "$saver" 20
}

entry() { tr -d '\r' <"$1" | grep -qx -- "$2"; }

# --- A password whose encoding is quoted. -----------------------------------------------
write_ini "$profile" "$fast" "Speed=20" "[Screen Saver.Zemlaro]" "introType=-2"
if configure "${to_password_box[@]}" space Tab space "wait:$change_dialog" type:axix Tab \
  type:axix Return "wait:^Zemlaro: Spiegelflug\$" alt+o &&
  entry "$profile" "Password='Lz'" && entry "$profile" "PWProtected=1"; then
  pass "/c: the password axix is stored as 'Lz' with protection on"
else
  fail "/c: setting the password axix did not store Password='Lz'"
  cat -A "$profile"
fi
unlock axix && pass "/s: the password axix ends the protected saver" ||
  fail "/s: the password axix set through /c is not accepted"
if configure "${to_password_box[@]}" Tab space "wait:$change_dialog" type:axix Tab \
  type:kennwort Tab type:kennwort Return "wait:^Zemlaro: Spiegelflug\$" alt+o &&
  entry "$profile" "Password=$kennwort"; then
  pass "/c: axix is accepted as the old password and replaced"
else
  fail "/c: the change-password dialog did not accept axix as the old password"
fi
"$wineserver" -w

# --- The number fields, and the file as the headless build writes it. -------------------
mkdir -p "$(dirname "$profile")" "$work/fields"
printf '%s\n' "$fast" "Speed=100" "xVelocity=" "; kept" "[Screen Saver.Zemlaro]" "introType=-2" \
  "$fast" "usedObjects=9" "  xPosition = 250 " >"$profile"
cp "$profile" "$work/fields/control.ini"
"$wine" "$dialog_fields" "Zemlaro: Spiegelflug" >"$work/fields-before.txt" 2>&1 &
lister=$!
"$wine" "$scr" /c &
config=$!
if dialog=$(wait_x_window '^Zemlaro: Spiegelflug$'); then
  wait_exit "$lister" 30
  tr -d '\r' <"$work/fields-before.txt" >"$work/before.txt"
  if grep -qx '101 \[100\] shown' "$work/before.txt" && grep -qx '102 \[250\] shown' "$work/before.txt" &&
    ! grep -q ' cut$' "$work/before.txt"; then
    pass "/c: the stored 100 and 250 show whole in their fields"
  else
    fail "/c: stored numbers do not show whole: $(tr '\n' ';' <"$work/before.txt")"
  fi
  if grep -q '^outside' "$work/before.txt"; then
    fail "/c: controls stand outside the dialog: $(grep '^outside' "$work/before.txt" | tr '\n' ' ')"
  else
    pass "/c: the wider fields leave every control inside the dialog"
  fi
  focus_window "$dialog"
  # 1000 and -100 are cut to three characters, as over our platform.
  xdotool type --delay 40 1000
  xdotool key Tab
  xdotool type --delay 40 -- -100
  xdotool key Tab
  xdotool type --delay 40 -- -99
  xdotool key Tab Tab Tab Tab
  xdotool type --delay 40 -- 25
  timeout 30 "$wine" "$dialog_fields" "Zemlaro: Spiegelflug" 2>&1 | tr -d '\r' >"$work/after.txt"
  if grep -qx '101 \[100\] shown' "$work/after.txt" && grep -qx '102 \[-10\] shown' "$work/after.txt" &&
    grep -qx '103 \[-99\] shown' "$work/after.txt" && ! grep -q ' cut$' "$work/after.txt"; then
    pass "/c: typed numbers take three characters and show whole (100, -10, -99)"
  else
    fail "/c: typed numbers: $(tr '\n' ';' <"$work/after.txt")"
  fi
  xdotool key Return
  wait_exit "$config" 20
  printf '%s\n' "300 text 1000" "400 key tab" "500 text -100" "600 key tab" "700 text -99" \
    "800 key tab" "900 key tab" "1000 key tab" "1100 key tab" "1200 text 25" \
    "1300 key return" >"$work/fields.input"
  "$headless" --headless --windows-dir "$work/fields" --input "$work/fields.input" /c
  expect_same_file "/c: LF line ends, a doubled section and an empty value come out as from the headless build" \
    "$profile" "$work/fields/control.ini"
else
  fail "/c: no configuration dialog for the number fields"
  kill "$config" "$lister" 2>/dev/null
fi
"$wineserver" -w

# --- Where the settings live. ----------------------------------------------------------
"$wineserver" -k
"$wineserver" -w
rm -rf "$(dirname "$profile")"
write_ini "$windows/control.ini" "$fast" "Speed=100" "usedObjects=7" "[ScreenSaver]" \
  "Password=$kennwort"
cp "$windows/control.ini" "$work/windows.ini"
if make_read_only "$windows"; then
  if configure type:55 alt+o && entry "$profile" "Speed=55" && entry "$profile" "usedObjects=7" &&
    entry "$profile" "Password=$kennwort" && cmp -s "$windows/control.ini" "$work/windows.ini"; then
    pass "read-only C:\\windows: /c stores into %APPDATA%\\Spiegelflug, starting from C:\\windows\\control.ini"
  else
    fail "read-only C:\\windows: the settings were not stored in %APPDATA%\\Spiegelflug\\control.ini"
  fi
  "$wineserver" -k
  "$wineserver" -w
  make_writable "$windows"
else
  fail "cannot make C:\\windows read-only (mount namespace)"
fi

rm -rf "$(dirname "$profile")"
if make_read_only "$roaming"; then
  # The configuration says so in a box and stays open; Cancel then leaves it.
  if configure type:66 alt+o "wait:^ZEMLARO: SPIEGELFLUG\$" Return \
    "wait:^Zemlaro: Spiegelflug\$" Escape && [ ! -e "$profile" ] &&
    cmp -s "$windows/control.ini" "$work/windows.ini"; then
    pass "read-only %APPDATA%: /c says in a box that nothing was stored, neither there nor in C:\\windows"
  else
    fail "read-only %APPDATA%: no box, something was stored, or the dialog did not end"
  fi
  "$wineserver" -k
  "$wineserver" -w
  make_writable "$roaming"
else
  fail "cannot make %APPDATA% read-only (mount namespace)"
fi
rm -f "$windows/control.ini"

# A control.ini that cannot be read (a folder in its place) must not read as "no
# settings", which would switch protection off: the saver refuses to start and says so.
rm -rf "$(dirname "$profile")"
mkdir -p "$profile"
"$wine" "$scr" /s &
saver=$!
if box=$(wait_x_window '^Zemlaro Spiegelflug$'); then
  if wait_screen_window 640 480 1 >/dev/null; then
    fail "unreadable control.ini: the saver covered the screen"
  else
    pass "unreadable control.ini: the saver says so before it covers anything"
  fi
  focus_window "$box"
  xdotool key Return
else
  fail "unreadable control.ini: no box says why"
fi
wait_exit "$saver" 20
status=$?
[ "$status" -eq 4 ] && pass "unreadable control.ini: the saver ends with 4" ||
  fail "unreadable control.ini: the saver ended with $status"
rm -rf "$(dirname "$profile")"
"$wineserver" -w

# --- One saver at a time. -------------------------------------------------------------
write_ini "$profile" "$fast" "Speed=20" "PWProtected=1" "[Screen Saver.Zemlaro]" \
  "introType=-2" "[ScreenSaver]" "Password=$kennwort"
"$wine" "$scr" /s &
first=$!
if window=$(wait_screen_window 640 480); then
  "$wine" "$scr" /s &
  second=$!
  wait_exit "$second" 20
  status=$?
  if [ "$status" -eq 0 ] && kill -0 "$first" 2>/dev/null; then
    pass "/s: a second saver ends at once with 0 and the first runs on"
  else
    fail "/s: the second saver ended with $status (124: it ran on)"
  fi
  focus_window "$window"
  xdotool key space
  if prompt=$(wait_x_window '^ZEMLARO: SPIEGELFLUG$'); then
    focus_window "$prompt"
    xdotool type --delay 40 kennwort
    xdotool key Return
    wait_exit "$first" 20
    status=$?
    if [ "$status" -eq 0 ] && [ -z "$(saver_pids /s)" ] && wait_no_x_window '^ZEMLARO: SPIEGELFLUG$' 5; then
      pass "/s: one password ends the one saver, and no other is left"
    else
      fail "/s: after one password: status $status, savers left: $(saver_pids /s | tr '\n' ' ')"
    fi
  else
    fail "/s: no password prompt"
  fi
else
  fail "/s: no saver window"
fi
kill "$first" 2>/dev/null
for pid in $(saver_pids /s); do kill "$pid"; done
"$wineserver" -w

no_previews() { [ -z "$(saver_pids /p)" ]; }

# --- The settings page's windows. -----------------------------------------------------
write_ini "$profile" "$fast" "Speed=20" "[Screen Saver.Zemlaro]" "introType=-2"
rm -f "$work/orphan.bmp"
if SPIEGELFLUG_TEST_TICKS=5 SPIEGELFLUG_TEST_SNAPSHOT="$(winpath "$work/orphan.bmp")" \
  timeout 60 "$wine" "$settings_page" orphan "$(winpath "$scr")" "$(winpath "$work/orphan.bmp")"; then
  wait_for 15 no_previews
  left=$(saver_pids /p)
  if [ -z "$left" ]; then
    pass "/p: the preview ends when its settings page ended without destroying the window"
  else
    fail "/p: the preview runs on 15 s after its settings page ended"
    for pid in $left; do kill "$pid"; done
  fi
else
  fail "/p: see settings_page's message"
fi

"$wine" "$scr" /c:999999 &
config=$!
if dialog=$(wait_x_window '^Zemlaro: Spiegelflug$'); then
  pass "/c:HWND with a window that does not exist opens the configuration"
  focus_window "$dialog"
  xdotool key Escape
  wait_exit "$config" 20
else
  fail "/c:HWND with a window that does not exist shows nothing"
  kill "$config" 2>/dev/null
fi
"$wineserver" -w

# --- Help. ----------------------------------------------------------------------------
"$wine" "$scr" /c &
config=$!
if dialog=$(wait_x_window '^Zemlaro: Spiegelflug$'); then
  focus_window "$dialog"
  xdotool key "${to_password_box[@]}" space Tab space
  if change=$(wait_x_window "$change_dialog"); then
    focus_window "$change"
    xdotool key F1
    if help=$(wait_x_window '^Zemlaro Spiegelflug - Hilfe$'); then
      pass "F1: the help window shows the saver's own help file"
      focus_window "$help"
      xdotool key Escape
      wait_no_x_window '^Zemlaro Spiegelflug - Hilfe$' 10 && pass "F1: Escape closes the help window" ||
        fail "F1: Escape did not close the help window"
    else
      fail "F1: no help window; windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' ';')"
    fi
    focus_window "$change"
    xdotool key Escape
  else
    fail "F1: no change-password dialog"
  fi
  dialog=$(wait_x_window '^Zemlaro: Spiegelflug$') && focus_window "$dialog"
  xdotool key Escape
  wait_exit "$config" 20
else
  fail "F1: no configuration dialog"
  kill "$config" 2>/dev/null
fi
"$wineserver" -w

# --- The intro over the real desktop. ---------------------------------------------------
desktop="$work/desktop.png"
convert -size 640x480 gradient:orange-navy -fill green -draw "rectangle 100,60 300,200" \
  -fill white -draw "circle 480,300 540,360" "$desktop"
display -window root "$desktop"
# The screen as the X server shows it (display may round the colours) is the headless
# build's desktop.
import -window root "$work/screen-before.png"
for ticks in 2 6; do
  write_ini "$profile" "$fast" "Speed=10" "[Screen Saver.Zemlaro]" "introType=3"
  mkdir -p "$work/intro"
  write_ini "$work/intro/control.ini" "$fast" "Speed=10" "[Screen Saver.Zemlaro]" "introType=3"
  rm -f "$work/intro.bmp"
  SPIEGELFLUG_TEST_CLOCK=757382400 SPIEGELFLUG_TEST_TICKS=$ticks \
    SPIEGELFLUG_TEST_SNAPSHOT="$(winpath "$work/intro.bmp")" timeout 60 "$wine" "$scr" /s
  "$headless" --headless --screen 640x480 --clock 757382400 --ticks "$ticks" \
    --desktop "$work/screen-before.png" \
    --snapshot "$work/intro-headless.png" --windows-dir "$work/intro" /s
  differ=$(compare -metric AE "$work/intro.bmp" "$work/intro-headless.png" null: 2>&1)
  if [ "$differ" = "0" ]; then
    pass "intro: after $ticks ticks the desktop is pushed down as in the headless build"
  else
    fail "intro: after $ticks ticks $differ pixels differ from the headless build's push of the desktop"
  fi
done
"$wineserver" -k
"$wineserver" -w

# --- Two monitors. --------------------------------------------------------------------
stop_xvfb
start_xorg_two_monitors
case $? in
  0)
    write_ini "$profile" "$fast" "Speed=20" "[Screen Saver.Zemlaro]" "introType=-2"
    "$wine" "$scr" /s &
    saver=$!
    if window=$(wait_screen_window 2304 1024 30); then
      if xwininfo -id "$window" | grep -q 'Absolute upper-left X:  0$' &&
        xwininfo -id "$window" | grep -q 'Absolute upper-left Y:  0$'; then
        pass "two monitors: one saver window covers both (2304x1024 at 0,0)"
      else
        fail "two monitors: the window is not at 0,0"
      fi
      if coloured=$(wait_coloured 20) &&
        [ "$(convert "$work/screen.png" -crop 1024x768+1280+0 -colorspace HSL -channel G -separate \
          -threshold 10% -format '%[fx:round(mean*w*h)]' info:)" -gt 0 ]; then
        pass "two monitors: rectangles fly on the second monitor too"
      else
        fail "two monitors: no rectangles on the second monitor"
      fi
    else
      fail "two monitors: no window covers both monitors"
    fi
    # Moves on the second monitor only, until the saver ends.
    tries=0
    while kill -0 "$saver" 2>/dev/null && [ "$tries" -lt 80 ]; do
      xdotool mousemove $((1600 + (tries % 2) * 100)) $((300 + (tries % 2) * 100))
      tries=$((tries + 1))
      sleep 0.25
    done
    wait_exit "$saver" 5
    status=$?
    [ "$status" -eq 0 ] && pass "two monitors: a mouse move on the second monitor ends the saver with 0" ||
      fail "two monitors: mouse moves on the second monitor did not end the saver ($status)"
    ;;
  77) fail "two monitors: Xorg or its dummy driver is missing (tools/setup-tests)" ;;
  *) fail "two monitors: Xorg did not start" ;;
esac

finish
