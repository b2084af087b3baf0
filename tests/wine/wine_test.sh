#!/usr/bin/env bash
# The native screen saver (spiegelflug.scr) under Wine, an implementation of Windows that
# is not ours, and against the headless build over our platform:
#   resources: string 1, the file description, the manifest and the icon sizes;
#   pixels: with a fixed clock and tick count both builds give the same screen, for
#     introType -2 with several settings and tick counts, and for every intro kind at a
#     tick when its result no longer depends on the desktop picture;
#   /s: the saver covers the screen, draws its rectangles, and a key ends it with 0;
#     with a password, a key brings the prompt and the right password ends it;
#   /c: typed values and OK land in the saver's control.ini (in %APPDATA%) as the headless
#     build writes them; Cancel writes nothing;
#   /p HWND: the saver fills a window that a small program makes, ticks there, and ends
#     when the window is destroyed; /c:HWND: the configuration is owned by that window.
# Usage: wine_test.sh WINE64 WINDOWS_BUILD_DIR HEADLESS_BINARY
set -u
wine="$1"
scr="$2/platform/win32/spiegelflug.scr"
settings_page="$2/tests/windows/settings_page.exe"
stretch_mode="$2/tests/windows/stretch_mode.exe"
headless="$3"
here="$(cd "$(dirname "$0")" && pwd)"

# shellcheck source=../live/lib.sh
source "$here/../live/lib.sh"
make_work
# shellcheck source=wine_common.sh
source "$here/wine_common.sh"

stop_all() {
  [ -n "${WINEPREFIX:-}" ] && "$wineserver" -k 2>/dev/null
  stop_xvfb
}
at_exit stop_all

# The resources that today's Windows reads without running the saver: string 1 names it
# in the screen-saver list, the version resource names it in Task Manager, the manifest
# makes it DPI-aware, and its icon comes in the sizes that Windows shows.
resources=$(x86_64-w64-mingw32-windres -i "$scr" -O rc 2>&1)
grep -q '^  1, "Zemlaro Spiegelflug"' <<<"$resources" && pass "string 1 is the saver's name" ||
  fail "string 1 is not the saver's name"
grep -q 'VALUE "FileDescription", "Zemlaro Spiegelflug"' <<<"$resources" &&
  pass "the version resource describes the file as the saver's name" ||
  fail "the file description is not the saver's name"
grep -q 'PerMonitorV2' <<<"$resources" && grep -q '8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a' <<<"$resources" &&
  pass "the manifest declares per-monitor DPI awareness and Windows 10/11" ||
  fail "no manifest with per-monitor DPI awareness and Windows 10/11"
# The icon file that the build wrote and embedded: four images, one of each size.
sizes=$(identify -format '%w ' "$2/platform/win32/resources/icon100.ico" 2>/dev/null)
if [ "$sizes" = "16 32 48 256 " ] && [ "$(grep -c 'RT_ICON \*/' <<<"$resources")" -eq 4 ]; then
  pass "the icon comes in 16, 32, 48 and 256 pixels"
else
  fail "icon sizes: '$sizes', $(grep -c 'RT_ICON \*/' <<<"$resources") images in the file"
fi

start_xvfb 640x480 || exit 1
make_prefix || exit 1

# --- Pixels against the headless build, on a Wine virtual desktop of 640x480. --------
"$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f >/dev/null 2>&1
"$wineserver" -w

clock=757382400
# compare_run NAME TICKS INI-LINES...; with $desktop set, both builds start from that
# picture (the Windows build through SPIEGELFLUG_TEST_DESKTOP). Prints the number of
# differing pixels into $differ.
desktop=""
compare_run() {
  local name="$1" ticks="$2"
  shift 2
  write_ini "$profile" "$@"
  mkdir -p "$work/headless"
  write_ini "$work/headless/control.ini" "$@"
  rm -f "$work/wine.bmp"
  local wine_desktop=() headless_desktop=()
  if [ -n "$desktop" ]; then
    wine_desktop=(SPIEGELFLUG_TEST_DESKTOP="$(winpath "$desktop.bmp")")
    headless_desktop=(--desktop "$desktop.png")
  fi
  env "${wine_desktop[@]}" SPIEGELFLUG_TEST_CLOCK=$clock SPIEGELFLUG_TEST_TICKS=$ticks \
    SPIEGELFLUG_TEST_SNAPSHOT="$(winpath "$work/wine.bmp")" \
    timeout 60 "$wine" "$scr" /s
  local status=$?
  "$headless" --headless --screen 640x480 --clock $clock --ticks "$ticks" \
    "${headless_desktop[@]}" --snapshot "$work/headless.png" --windows-dir "$work/headless" /s
  differ=-1
  if [ "$status" -ne 0 ] || [ ! -s "$work/wine.bmp" ]; then
    fail "pixels $name: the Windows build ended with $status and no snapshot"
    return
  fi
  differ=$(compare -metric AE "$work/wine.bmp" "$work/headless.png" "$work/diff-$name.png" 2>&1)
  [ -n "${expect_difference:-}" ] && return
  if [ "$differ" = "0" ]; then
    pass "pixels $name: identical after $ticks ticks"
  else
    fail "pixels $name: $differ pixels differ after $ticks ticks"
    cp "$work/wine.bmp" "$work/headless.png" "$work/diff-$name.png" "${WINE_TEST_KEEP:-/dev/null}" 2>/dev/null
  fi
}

fast='[Screen Saver.Zemlaro Spiegelflug]'
for ticks in 2 40 300; do
  compare_run "black-$ticks" "$ticks" "$fast" "Speed=10" "[Screen Saver.Zemlaro]" "introType=-2"
done
compare_run "settings-a" 120 "$fast" "Speed=10" "xPosition=100" "yPosition=50" "xVelocity=7" \
  "yVelocity=5" "usedObjects=25" "[Screen Saver.Zemlaro]" "introType=-2"
compare_run "settings-b" 200 "$fast" "Speed=10" "xPosition=-40" "yPosition=900" "xVelocity=25" \
  "yVelocity=1" "usedObjects=1" "[Screen Saver.Zemlaro]" "introType=-2"
# Ticks by which each intro has ended at 640x480, so that the desktop picture, which is
# Wine's own on one side and ours on the other, no longer shows.
for kind in -1 1 2 3 4 5 6 7 8 9 10 11; do
  compare_run "intro$kind" 150 "$fast" "Speed=10" "[Screen Saver.Zemlaro]" "introType=$kind"
done
compare_run "intro0" 250 "$fast" "Speed=10" "[Screen Saver.Zemlaro]" "introType=0"
compare_run "intro12" 400 "$fast" "Speed=10" "[Screen Saver.Zemlaro]" "introType=12"

# The intros while they run, on the same picture in both builds: today's systems give a
# new window no picture of what lay beneath it (Wine's starts black), so the Windows
# build paints this one into the saver window before its first tick.
desktop="$work/desktop"
convert -size 640x480 gradient:red-blue -fill yellow -draw "circle 320,240 400,300" \
  -fill green -draw "rectangle 50,50 200,150" -fill white -draw "rectangle 500,20 630,470" \
  "BMP3:$desktop.bmp" && convert "$desktop.bmp" "$desktop.png"
for kind in 0 1 2 3 4 5 6 7 8 9 10 12; do
  for ticks in 5 37; do
    compare_run "running-intro$kind-$ticks" "$ticks" "$fast" "Speed=10" "[Screen Saver.Zemlaro]" \
      "introType=$kind"
  done
done
# The shrinking picture (kind 11) differs while it runs: both implementations combine the
# rows and columns that a shrinking StretchBlt drops with AND (BLACKONWHITE), but Wine
# drops others than ours (the choice is the platform's). stretch_mode shows which.
expect_difference=1 compare_run "running-intro11-5" 5 "$fast" "Speed=10" \
  "[Screen Saver.Zemlaro]" "introType=11"
if stretch=$("$wine" "$stretch_mode"); then
  pass "pixels running-intro11-5: $differ pixels differ, as Wine shrinks by other rows: $(tr '\n' ';' <<<"$stretch")"
else
  fail "stretch_mode: Wine no longer combines shrunk rows with AND: $stretch"
fi
desktop=""

# --- The modes, each in X windows of its own (no virtual desktop). --------------------
"$wine" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1
"$wineserver" -k
"$wineserver" -w

# /s: covers the screen, draws, and ends with 0 on a key.
write_ini "$profile" "$fast" "Speed=20" "[Screen Saver.Zemlaro]" "introType=-2"
"$wine" "$scr" /s &
saver=$!
if coloured=$(wait_coloured 20); then
  pass "/s: the rectangles are on the screen ($coloured coloured pixels)"
else
  fail "/s: no rectangles on the screen within 20 s"
fi
if screen_window=$(wait_screen_window 640 480 5); then
  pass "/s: a window covers the whole screen"
  focus_window "$screen_window"
else
  fail "/s: no window covers the screen"
fi
xdotool key space
wait_exit "$saver" 10
status=$?
[ "$status" -eq 0 ] && pass "/s: a key ends the saver with 0" || fail "/s: ended with $status after a key"

# /s with a password: a key brings the prompt, the right password ends the saver.
write_ini "$profile" "$fast" "Speed=20" "PWProtected=1" "[Screen Saver.Zemlaro]" \
  "introType=-2" "[ScreenSaver]" "Password=M,3XwnZ1"
"$wine" "$scr" /s &
saver=$!
screen_window=$(wait_screen_window 640 480) && focus_window "$screen_window"
xdotool key space
if prompt=$(wait_x_window "^ZEMLARO: SPIEGELFLUG$"); then
  pass "/s: with PWProtected=1 a key brings the password prompt"
  focus_window "$prompt"
  xdotool type --delay 30 kennwort
  xdotool key Return
  wait_exit "$saver" 10
  status=$?
  [ "$status" -eq 0 ] && pass "/s: the right password ends the saver with 0" ||
    fail "/s: ended with $status after the right password"
else
  fail "/s: no password prompt after a key"
  kill "$saver" 2>/dev/null
fi
"$wineserver" -w

# /c: the same typing in both builds, then the files compared.
start_ini=("$fast" "Speed=100" "[Screen Saver.Zemlaro]" "introType=-2")
write_ini "$profile" "${start_ini[@]}"
"$wine" "$scr" /c &
config=$!
if dialog=$(wait_x_window "^Zemlaro: Spiegelflug$"); then
  pass "/c: the configuration dialog appears"
  focus_window "$dialog"
  xdotool type --delay 30 50
  xdotool key Tab
  xdotool type --delay 30 -- -7
  xdotool key Tab
  xdotool type --delay 30 12
  xdotool key Tab Tab
  xdotool type --delay 30 9
  xdotool key Tab
  xdotool type --delay 30 30
  xdotool key Return
  wait_exit "$config" 10
  mkdir -p "$work/config"
  write_ini "$work/config/control.ini" "${start_ini[@]}"
  printf '%s\n' "300 text 50" "400 key tab" "500 text -7" "600 key tab" "700 text 12" \
    "800 key tab" "900 key tab" "1000 text 9" "1100 key tab" "1200 text 30" \
    "1300 key return" >"$work/config.input"
  "$headless" --headless --windows-dir "$work/config" --input "$work/config.input" /c
  if ! grep -q '^yVelocity=9' "$profile"; then
    fail "/c: the typed values are not in control.ini"
    cat -A "$profile"
  else
    expect_same_file "/c: OK writes control.ini as the headless build does" \
      "$profile" "$work/config/control.ini"
  fi
else
  fail "/c: no configuration dialog"
  kill "$config" 2>/dev/null
fi

write_ini "$profile" "${start_ini[@]}"
cp "$profile" "$work/before.ini"
"$wine" "$scr" /c &
config=$!
if dialog=$(wait_x_window "^Zemlaro: Spiegelflug$"); then
  focus_window "$dialog"
  xdotool type --delay 30 77
  xdotool key Escape
  wait_exit "$config" 10
  cmp -s "$profile" "$work/before.ini" && pass "/c: Cancel writes nothing" ||
    fail "/c: Cancel changed control.ini"
else
  fail "/c: no configuration dialog for Cancel"
  kill "$config" 2>/dev/null
fi

# /p: the preview window of a small program.
write_ini "$profile" "$fast" "Speed=20" "[Screen Saver.Zemlaro]" "introType=-2"
rm -f "$work/preview.bmp"
if SPIEGELFLUG_TEST_TICKS=20 SPIEGELFLUG_TEST_SNAPSHOT="$(winpath "$work/preview.bmp")" \
  timeout 60 "$wine" "$settings_page" preview "$(winpath "$scr")" "$(winpath "$work/preview.bmp")"; then
  pass "/p: the saver fills the preview window, ticks there and ends with it"
else
  fail "/p: see settings_page's message"
fi

# /c:HWND: the configuration dialog is owned by that window.
if timeout 60 "$wine" "$settings_page" configure "$(winpath "$scr")"; then
  pass "/c:HWND: the configuration dialog is owned by that window"
else
  fail "/c:HWND: see settings_page's message"
fi

finish
