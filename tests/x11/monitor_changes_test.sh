#!/usr/bin/env bash
# A protected full-screen saver while the monitors change under it (Xorg with the dummy
# driver, under openbox), photographed after each change until every monitor shows the
# saver (black with a few rectangles) and nothing of the desktop or of another client's
# window: a third output added with a mode of its own, a window opened over it, a monitor
# moved below the primary, the two first swapped, the primary's mode enlarged; the server
# putting the pointer back into the moved window does not wake the saver, so the prompt
# opens on the first key and the right password then ends the run with status 0. The
# primary switched off and on again twice (the window manager shrinks the saver window
# and refuses to enlarge it); then a killed drawing saver ends the owner with
# exit_group_ended (7), and a killed connection (xkill) with exit_display_lost (6). A
# saver that cannot cover every monitor (the X server's client slots full but for one or
# two, or RLIMIT_NOFILE 8): protected, it does not start (exit_cannot_cover, 5);
# unprotected it runs and says that the other monitors show the desktop, or ends with
# exit_group_ended when a drawing saver cannot connect.
# Every window of the run names its process (_NET_WM_PID, WM_CLIENT_MACHINE). The SDL
# window (--screen) follows the monitors as the plain X11 one does.
# Usage: monitor_changes_test.sh spiegelflug x11_paint_root x11_test_window
#        x11_encode_password x11_hold_clients
# Exit status 77 (skipped) when Xorg's dummy driver or a tool is missing.
set -uo pipefail

binary="$1"
paint_root="$2"
test_window="$3"
encode="$4"
hold_clients="$5"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../live/lib.sh
. "$here/../live/lib.sh"
require_tools "xserver-xorg-core, xserver-xorg-video-dummy, openbox, xdotool, x11-utils, x11-xserver-utils, imagemagick" \
  Xorg openbox xdotool xrandr xprop xkill prlimit import convert
make_work
holder_pid=""
# shellcheck source=x11_checks.sh
. "$here/x11_checks.sh"
stop_holder() { [ -n "$holder_pid" ] && kill "$holder_pid" 2>/dev/null; }
at_exit stop_holder
at_exit stop_all

use_two_monitors
start_openbox || exit 1
"$paint_root" || { echo "FAIL: paint_root could not paint the desktop"; exit 1; }
xrandr --newmode third 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
xrandr --addmode DUMMY2 third
xrandr --newmode large 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
xrandr --addmode DUMMY0 large

entry=$("$encode" geheim) || { echo "FAIL: cannot encode the password"; exit 1; }
# windows_for PWPROTECTED: a fresh Windows folder (black at once, password "geheim").
windows_for() {
  rm -rf "$work/windows"
  mkdir -p "$work/windows"
  printf '[Screen Saver.Zemlaro]\r\nintroType=-2\r\n[Screen Saver.Zemlaro Spiegelflug]\r\nPWProtected=%s\r\n[ScreenSaver]\r\nPassword=%s\r\n' \
    "$1" "$entry" >"$work/windows/control.ini"
}
# The two monitors side by side, as the server started.
first_layout() {
  xrandr --output DUMMY2 --off --output DUMMY0 --mode 1280x1024 --pos 0x0 --primary \
    --output DUMMY1 --mode 1024x768 --pos 1280x0 --fb 2304x1024
}

# monitors: the monitors as WxH+X+Y, the primary first.
monitors() {
  xrandr --listmonitors | awk 'NR > 1 {print ($2 ~ /\*/ ? 0 : 1), $3}' | sort -s -k1,1 |
    awk '{print $2}' | sed -E 's#/[0-9]+##g'
}

# await_covered WHAT: photographs the screen until every monitor shows the saver: less
# than 12 % of it lit (the rectangles light 1 to 5 %; the desktop and a window of another
# client light all they cover). The generous deadline is for a busy machine.
await_covered() {
  local what="$1" deadline=$((SECONDS + 20)) uncovered monitor lit started
  started=$(now_ms)
  while :; do
    uncovered=""
    if import -window root "$work/shot.png" 2>/dev/null; then
      for monitor in $(monitors); do
        lit=$(fraction_lit "$work/shot.png" "$monitor")
        awk "BEGIN {exit !($lit < 0.12)}" || uncovered="$uncovered $monitor (lit $lit)"
      done
    else
      uncovered=" (no picture)"
    fi
    if [ -z "$uncovered" ]; then
      pass "$what: every monitor covered after $(( $(now_ms) - started )) ms: $(monitors | tr '\n' ' ')"
      return
    fi
    if [ $SECONDS -ge $deadline ]; then
      fail "$what: uncovered after 20 s:$uncovered"
      cp "$work/shot.png" "/tmp/monitor-changes-$(date +%s)-uncovered.png" 2>/dev/null
      return
    fi
    sleep 0.2
  done
}

# instances: the saver processes of this test (the owner and its children).
instances() { pgrep -f -- "--windows-dir $work/windows" | wc -l; }
instances_at_least() { [ "$(instances)" -ge "$1" ]; }
no_instances() { [ "$(instances)" -eq 0 ]; }

# start_protected NAME COUNT: the protected saver; waits for COUNT instances.
start_protected() {
  windows_for 1
  xdotool mousemove 100 100
  start_saver "$1" "$work/windows" /s
  wait_for 30 instances_at_least "$2"
  [ "$(instances)" -ge "$2" ] || fail "$1: $(instances) instances run, expected $2"
}

# await_prompt: the password prompt's title bar (the dark blue of the time, found nowhere
# else) on the primary monitor.
await_prompt() { await_prompt_within 20; }
# await_prompt_within SECONDS: the same, looking at least once.
await_prompt_within() {
  local deadline=$((SECONDS + $1)) primary title=0
  primary=$(monitors | head -n1)
  while :; do
    import -window root "$work/prompt.png" 2>/dev/null &&
      title=$(convert "$work/prompt.png" -crop "$primary" -fill black +opaque 'rgb(0,0,128)' \
        -colorspace gray -threshold 1% -format '%[fx:mean]' info:)
    awk "BEGIN {exit !($title > 0.001)}" && return 0
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

# 1. Each change while protected: the saver follows it on every monitor.
start_protected run 2
await_covered "at the start"
pids_named=0
for window in $(xdotool search --name '^Spiegelflug$' 2>/dev/null); do
  pid=$(xprop -id "$window" _NET_WM_PID 2>/dev/null | awk '{print $3}')
  machine=$(xprop -id "$window" WM_CLIENT_MACHINE 2>/dev/null | cut -d'"' -f2)
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ "$machine" = "$(hostname)" ] &&
    pids_named=$((pids_named + 1))
done
# The saver's own window and the other monitor's cover, both of the owner's process.
[ "$pids_named" -ge 2 ] && pass "every window names its process and machine ($pids_named)" ||
  fail "only $pids_named windows of the saver name a running process and this machine"
[ "$(xdotool search --pid "$(saver_pid run)" 2>/dev/null | wc -l)" -ge 2 ] &&
  pass "xdotool search --pid finds the saver's windows" ||
  fail "xdotool search --pid finds no window of the saver"

# A move of one pixel: the saver now knows where the pointer rests, and a move of more
# than 3 pixels from there would wake it. The swap below moves the window away from the
# pointer, which the server then puts back into it at its edge, 100 pixels away in the
# window; that is no move of the user's.
xdotool mousemove 101 100
xrandr --output DUMMY2 --mode third --right-of DUMMY1
await_covered "a third output added"
# Another client's window over the new monitor, override-redirect (on top of all).
mkfifo "$work/intruder.in"
"$test_window" 800 600 2304 0 0xff00ff filled <"$work/intruder.in" >/dev/null &
intruder_pid=$!
exec 7>"$work/intruder.in"
await_covered "a window opened on the third monitor"
exec 7>&-
wait "$intruder_pid" 2>/dev/null

xrandr --output DUMMY1 --pos 0x1024 --output DUMMY2 --pos 1280x0
await_covered "the second monitor moved below the first"
xrandr --output DUMMY1 --pos 0x0 --output DUMMY0 --pos 1024x0 --output DUMMY2 --pos 2304x0
await_covered "the first two swapped"
xrandr --output DUMMY0 --mode large --pos 1024x0 --output DUMMY2 --pos 2944x0
await_covered "the primary at 1920x1080"

# One look: a change that woke the saver opened the prompt long before, and a key typed
# now would go into its field, before the password.
if await_prompt_within 0; then
  fail "the changes woke the saver: the prompt is open before any key"
else
  pass "the changes did not wake the saver"
fi
xdotool key a
if await_prompt; then
  pass "the password prompt is on the primary monitor"
else
  fail "no password prompt on the primary monitor"
fi
xdotool type --delay 30 geheim
xdotool key Return
expect_exit run 0 "the right password after the changes" 30000

# 2. The primary off and on again, under the window manager.
first_layout
start_protected offon 2
await_covered "before the primary goes off"
for round in 1 2; do
  xrandr --output DUMMY0 --off
  await_covered "the primary off ($round)"
  xrandr --output DUMMY0 --mode 1280x1024 --pos 0x0 --primary
  await_covered "the primary on again ($round)"
done
# The ends without the password, each with its own status.
child=$(pgrep -f -- "--window-id .* --windows-dir $work/windows" | head -n1)
kill -KILL "$child"
expect_exit offon 7 "a drawing saver killed: exit_group_ended" 10000

first_layout
start_protected killed 2
await_covered "before its connection is killed"
# The saver's own window, not a cover: the one that speaks the window manager's protocols.
for window in $(xdotool search --pid "$(saver_pid killed)" --name '^Spiegelflug$'); do
  xprop -id "$window" WM_PROTOCOLS 2>/dev/null | grep -q WM_DELETE_WINDOW && break
done
xkill -id "$window" >/dev/null 2>&1
expect_exit killed 6 "the connection killed: exit_display_lost" 10000

# The same through SDL (--screen), whose window the guard keeps. A pointer that a change
# moves wakes the saver: the prompt, at scale 1, lights less than the limit.
first_layout
windows_for 1
xdotool mousemove 100 100
start_saver sdl "$work/windows" --screen 1280x1024 /s
await_covered "SDL: at the start"
xrandr --output DUMMY2 --mode third --right-of DUMMY1
await_covered "SDL: a third output added"
xrandr --output DUMMY1 --pos 0x0 --output DUMMY0 --pos 1024x0 --output DUMMY2 --pos 2304x0
await_covered "SDL: the first two swapped"
stop_saver sdl KILL
wait "$(saver_pid sdl)" 2>/dev/null
wait_for 30 no_instances
first_layout

# 3. Covers that cannot be made.
# hold_slots FREE: the server's client slots full but for FREE.
hold_slots() {
  rm -f "$work/holder.in" "$work/holder.out"
  mkfifo "$work/holder.in"
  "$hold_clients" "$1" <"$work/holder.in" >"$work/holder.out" 2>/dev/null &
  holder_pid=$!
  exec 8>"$work/holder.in"
  wait_for 30 grep -q ready "$work/holder.out" 2>/dev/null ||
    { fail "the client slots could not be filled"; return 1; }
}
# The savers started meanwhile hold the FIFO open too: the holder is ended, not told.
release_slots() {
  exec 8>&-
  kill "$holder_pid" 2>/dev/null
  wait "$holder_pid" 2>/dev/null
  holder_pid=""
}

# expect_refused NAME WHAT: the protected saver ends with exit_cannot_cover, says why,
# and has opened no window.
expect_refused() {
  expect_exit "$1" 5 "$2: exit_cannot_cover" 20000
  grep -q "does not start" "$(saver_log "$1")" &&
    pass "$2: the message says why" || fail "$2: no message says why: $(cat "$(saver_log "$1")")"
}

for free in 1 2; do
  windows_for 1
  hold_slots "$free" || break
  start_saver slots "$work/windows" /s
  expect_refused slots "protected, $free free client slots"
  release_slots
done
# The sanitizers' runtime needs descriptors of its own to report a fault at all.
if ldd "$binary" 2>/dev/null | grep -q 'libasan\|libubsan'; then
  note "a sanitizer build; RLIMIT_NOFILE is not tried"
else
  windows_for 1
  prlimit --nofile=8 "$binary" --windows-dir "$work/windows" /s >"$(saver_log nofile)" 2>&1 &
  saver_pids[nofile]=$!
  expect_refused nofile "protected, RLIMIT_NOFILE 8"
fi

# Unprotected: nothing waits for the drawing savers.
# await_message NAME TEXT: the saver's log says TEXT within 30 s.
await_message() { wait_for 30 grep -q "$2" "$(saver_log "$1")" 2>/dev/null; }
windows_for 0
hold_slots 1 &&
  start_saver open "$work/windows" /s &&
  if await_message open "show the desktop"; then
    pass "unprotected, 1 free client slot: it runs and says the others show the desktop"
  else
    fail "unprotected, 1 free client slot: $(cat "$(saver_log open)")"
  fi
release_slots
import -window root "$work/open.png"
lit=$(fraction_lit "$work/open.png" 1024x768+1280+0)
awk "BEGIN {exit !($lit > 0.9)}" && pass "unprotected: the other monitor shows the desktop" ||
  fail "unprotected: the other monitor is lit $lit, not the desktop it was said to show"
xdotool key a
expect_exit open 0 "unprotected, 1 free client slot: a key" 10000
# A drawing saver that cannot connect ends the group, as one that dies later does.
windows_for 0
hold_slots 2 && start_saver open "$work/windows" /s
expect_exit open 7 "unprotected, 2 free client slots: exit_group_ended" 20000
release_slots

finish
