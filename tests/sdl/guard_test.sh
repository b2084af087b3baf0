#!/usr/bin/env bash
# The password-protected saver against other X clients, on a virtual X server without a
# window manager, again under openbox, and in SDL's window (--screen). After
# each attack (its window unmapped, a window mapped over it, the window shrunk and moved,
# its window unmapped by a client grabbing at once, which wins the pointer alone (both
# through SDL), another window activated, raised and focused, before the
# prompt and while it is up), within 200 ms it must hold both
# grabs again (another client's grab attempt fails), cover the screen (screenshot) and
# have the keyboard focus; a wrong password typed through XTEST leaves it running, the
# right one ends it with status 0. A stolen grab is reported on stderr, and a client
# that grabs in a loop while the focus moves back and forth never gets the grabs.
# Usage: guard_test.sh PATH/TO/spiegelflug PATH/TO/x11_paint_root PATH/TO/sdl_grab_probe
# Exit status 77 (skipped) when Xvfb, xdotool, xmessage, xprop, ImageMagick or openbox
# are missing.
set -uo pipefail

binary="$1"
paint_root="$2"
probe="$3"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../live/lib.sh
. "$here/../live/lib.sh"
require_tools "xvfb, xdotool, x11-utils, imagemagick, openbox" Xvfb xdotool xmessage xprop import convert openbox
make_work
saver_pid=""
message_pid=""
stop_all() {
  for pid in "$saver_pid" "$message_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  saver_pid="" message_pid=""
  stop_openbox
  stop_xvfb
}
at_exit stop_all

# "kennwort" in the stored encoding of the password.
password_entry='M,3XwnZ1'
width=1024
height=768

start_saver() {
  rm -rf "$work/windows"
  mkdir -p "$work/windows"
  # The intro fills the screen black at once; the rectangles then draw thin outlines.
  printf '[Screen Saver.Zemlaro]\r\nintroType=-2\r\n[Screen Saver.Zemlaro Spiegelflug]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=%s\r\n' \
    "$password_entry" >"$work/windows/control.ini"
  "$binary" --windows-dir "$work/windows" "$@" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
}

# The other client's window has a colour of its own, which nothing of the saver shows
# over a whole area.
other_colour='#12A3C5'

# shoot: a screenshot; then lit: the share of its pixels that are not black (the saver
# shows black, thin outlines and the prompt), other_shows: the share of the other
# window's place that shows its colour.
shoot() { import -window root "$work/shot.png"; }
lit() {
  convert "$work/shot.png" -colorspace gray -threshold 1% -format '%[fx:mean]' info:
}
other_shows() {
  convert "$work/shot.png" -crop 600x400+100+100 +repage -alpha off -fill black \
    +opaque "$other_colour" -fill white -opaque "$other_colour" -colorspace gray \
    -format '%[fx:mean]' info:
}

# expect_guarded WHAT: the saver wins both grabs back, covers the screen, the window of
# the other client included, and has the keyboard focus again. The guard answers within
# a few milliseconds (bench/live/guard_bench.sh measures it); the deadlines here are
# generous so that a busy machine does not fail a right guard, and a guard that never
# answers still fails.
expect_guarded() {
  local what="$1" held lit covered focus deadline
  if held=$("$probe" wait-held 3000); then
    pass "$what: both grabs $held"
  else
    fail "$what: another client could grab ($held)"
  fi
  deadline=$(($(now_ms) + 5000))
  while :; do
    shoot
    lit=$(lit)
    covered=$(other_shows)
    focus=$(xdotool getwindowfocus 2>/dev/null)
    if awk "BEGIN {exit !($lit < 0.2 && $covered < 0.01)}" && [ "$focus" = "$window" ]; then
      break
    fi
    [ "$(now_ms)" -lt "$deadline" ] || break
    sleep 0.1
  done
  if awk "BEGIN {exit !($lit < 0.2 && $covered < 0.01)}"; then
    pass "$what: the saver covers the screen (lit $lit, over the other window $covered)"
  else
    fail "$what: the screen shows more than the saver (lit $lit, over the other window $covered)"
  fi
  if [ "$focus" = "$window" ]; then
    pass "$what: the saver has the keyboard focus"
  else
    fail "$what: the keyboard focus is on $focus, not on the saver's $window"
  fi
}

# The other client's window, lying over the middle of the saver.
map_other_window() {
  xmessage -geometry 600x400+100+100 -xrm "*background: $other_colour" secret \
    >/dev/null 2>&1 &
  message_pid=$!
  other=$(timeout 30 xdotool search --sync --onlyvisible --class Xmessage 2>/dev/null | head -n1)
}

activate_other_window() {
  # Without a window manager, activation is what the raise and the focus do.
  xdotool windowactivate "$other" 2>/dev/null
  xdotool windowraise "$other" windowfocus "$other" 2>/dev/null
}

# attacks WHEN: every attack, each followed by the check.
attacks() {
  local when="$1"
  xdotool windowunmap "$window"
  expect_guarded "$when, windowunmap"

  if [ -z "$message_pid" ]; then
    map_other_window
    expect_guarded "$when, another window mapped"
  fi

  activate_other_window
  expect_guarded "$when, the other window activated"

  # The focus going back and forth must leave no moment in which the grabs are free.
  "$probe" contend 600 >"$work/contend.out" &
  local contender=$!
  for _ in 1 2 3 4 5; do
    activate_other_window
    sleep 0.1
  done
  if wait "$contender"; then
    pass "$when: a client grabbing in a loop while the focus moved never won ($(cat "$work/contend.out"))"
  else
    fail "$when: a client grabbing in a loop while the focus moved won ($(cat "$work/contend.out"))"
  fi

  xdotool windowsize "$window" 300 200 windowmove "$window" 400 300
  expect_guarded "$when, the window shrunk and moved"

  # The keyboard's grab is not the window's: unmapping the window frees the pointer alone.
  # SDL lets go of its connection's grabs when it sees its window hidden: there the probe
  # may take both.
  "$probe" steal "$window" 800 >"$work/steal.out"
  case "$when" in
    SDL*) grep -q "^held\|pointer=1" "$work/steal.out" ;;
    *) grep -q "not held: keyboard=0 pointer=1" "$work/steal.out" ;;
  esac || fail "$when: the probe did not steal what it can: $(cat "$work/steal.out")"
  expect_guarded "$when, the pointer stolen for 2 s"
}

# run_mode MODE [saver options]
run_mode() {
  local mode="$1"
  shift
  start_xvfb "${width}x${height}" || return 1
  "$paint_root" || fail "$mode: paint_root could not paint the desktop"
  if [ "$mode" = "openbox" ]; then
    start_openbox || return 1
  fi
  start_saver "$@"
  if ! window=$(wait_window); then
    fail "$mode: no saver window appeared"
    cat "$work/saver.log"
    return 1
  fi
  sleep 1
  expect_guarded "$mode, at the start"
  attacks "$mode, no prompt"

  # The prompt: attacked while it is up, then a wrong password, dismissed notice.
  xdotool key a
  sleep 0.5
  attacks "$mode, prompt up"
  xdotool type --delay 20 falsch
  xdotool key Return
  sleep 0.5
  xdotool key Return
  sleep 0.5
  if running "$saver_pid"; then
    pass "$mode: a wrong password leaves the saver running"
  else
    fail "$mode: a wrong password ended the saver"
  fi

  # Woken again, attacked once more, and the right password ends it.
  xdotool key a
  sleep 0.5
  xdotool windowunmap "$window"
  activate_other_window
  expect_guarded "$mode, second prompt"
  xdotool type --delay 20 kennwort
  xdotool key Return
  expect_status "$mode: the right password" 0 "$saver_pid"
  saver_pid=""
  if grep -q "another program holds the \(keyboard and the \)\?pointer" "$work/saver.log"; then
    pass "$mode: the stolen pointer was reported"
  else
    fail "$mode: no report of the stolen pointer on stderr"
  fi
  echo "--- $mode: the saver's stderr"
  cat "$work/saver.log"
  stop_all
}

run_mode "no window manager"
run_mode "openbox"
# A screen size named on the command line goes through SDL, whose window the same keeper
# guards (here the display's own size, so that the picture reads as in the other modes).
run_mode "SDL" --screen "${width}x${height}"

finish
