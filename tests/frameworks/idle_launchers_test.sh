#!/usr/bin/env bash
# The README's recipes with the idle launchers, as written there: xautolock with
# `-locker "spiegelflug /s"` under Xvfb (its -locknow stands for the idle time), and
# swayidle with `timeout N 'spiegelflug /s'` under a headless sway. Each must start the
# saver, which covers the screen in black with its rectangles; a key ends it.
# Usage: idle_launchers_test.sh PATH/TO/spiegelflug
# Exit status 77 (skipped) when none of the launchers can be tried (xautolock with
# Xvfb, xdotool and ImageMagick; swayidle with sway, grim and wtype).
set -uo pipefail

binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
have() { for tool in "$@"; do command -v "$tool" >/dev/null 2>&1 || return 1; done; }
with_x11=false with_sway=false
have xautolock Xvfb xdotool import convert && with_x11=true
have swayidle sway grim wtype convert && with_sway=true
if ! $with_x11 && ! $with_sway; then
  echo "SKIP: neither xautolock (with Xvfb, xdotool, imagemagick) nor swayidle (with sway, grim, wtype) is installed"
  exit 77
fi
export LSAN_OPTIONS="suppressions=$here/../live/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work="$(mktemp -d)"
chmod 755 "$work"
launcher_pid=""
# shellcheck source=../live/xvfb.sh
. "$here/../live/xvfb.sh"
# shellcheck source=../x11/x11_checks.sh
. "$here/../x11/x11_checks.sh"
# shellcheck source=../wayland/sway.sh
. "$here/../wayland/sway.sh"
# stop_launcher: ends the launcher, then its savers. The launcher goes at once (swayidle
# -w would wait for a saver it is just starting), and so can start no more.
stop_launcher() {
  local pid
  if [ -n "$launcher_pid" ]; then
    kill -KILL "$launcher_pid" 2>/dev/null
    wait "$launcher_pid" 2>/dev/null
    launcher_pid=""
  fi
  await '[ -z "$(savers)" ] || { for pid in $(savers); do kill "$pid"; done; false; }' 10
}
cleanup() {
  stop_launcher
  stop_xvfb
  stop_sway
  rm -rf "$work"
}
trap cleanup EXIT
# The program under its own name, in a folder on the launchers' search path.
mkdir -p "$work/bin"
ln -s "$(realpath "$binary")" "$work/bin/spiegelflug"
export PATH="$work/bin:$PATH"
export XDG_CONFIG_HOME="$work/config"
write_control_ini "$XDG_CONFIG_HOME/spiegelflug" -2

# The savers of this test: the program's processes with the test's settings folder.
savers() {
  local pid
  for pid in $(pgrep -x spiegelflug); do
    grep -qzx "XDG_CONFIG_HOME=$XDG_CONFIG_HOME" "/proc/$pid/environ" 2>/dev/null && echo "$pid"
  done
}
await() {
  local deadline=$((SECONDS + $2))
  until eval "$1"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

# gone PID...: none of them runs any more.
gone() {
  local pid
  for pid in "$@"; do kill -0 "$pid" 2>/dev/null && return 1; done
  return 0
}

# woken WHAT KEY_COMMAND: a key ends the running saver (the launcher may start a new one
# once the screen is idle again). A key that comes before the saver has the keyboard is
# repeated, as a person would press again, every 2 s for 30 s.
woken() {
  local presses=0 ended=false deadline=$((SECONDS + 30)) running
  running=$(savers | tr "\n" " ")
  while [ $SECONDS -lt $deadline ]; do
    eval "$2"
    presses=$((presses + 1))
    await "gone $running" 2 && ended=true && break
  done
  $ended && pass "$1: a key ended the saver ($presses presses)" ||
    fail "$1: the saver still runs after $presses keys (processes $running)"
}

# covered WHAT SHOT_COMMAND: the screen turns black with a few lit rectangles.
covered() {
  local lit=0 deadline=$((SECONDS + 20))
  while [ $SECONDS -lt $deadline ]; do
    eval "$2" 2>/dev/null && lit=$(fraction_lit "$work/shot.png")
    lit_between "$lit" 0.001 0.3 && break
    sleep 0.2
  done
  lit_between "$lit" 0.001 0.3 && pass "$1: the saver covers the screen (lit $lit)" ||
    fail "$1: the screen shows no saver (lit $lit)"
}

if $with_x11; then
  start_xvfb 800x600 || exit 1
  xautolock -time 10 -locker "spiegelflug /s" >"$work/xautolock.log" 2>&1 &
  launcher_pid=$!
  # -locknow reaches a running xautolock only; one that is still starting may miss it.
  deadline=$((SECONDS + 30))
  until [ -n "$(savers)" ] || [ $SECONDS -ge $deadline ]; do
    xautolock -locknow 2>/dev/null
    await '[ -n "$(savers)" ]' 2
  done
  [ -n "$(savers)" ] && pass "xautolock started the saver" ||
    fail "xautolock started no saver: $(cat "$work/xautolock.log")"
  covered xautolock 'import -window root "$work/shot.png"'
  woken xautolock 'xdotool key space'
  stop_launcher
  stop_xvfb
fi

if $with_sway; then
  SWAY_SIZE_1=640x480
  start_sway || exit 1
  swayidle -w timeout 2 'spiegelflug /s' >"$work/swayidle.log" 2>&1 &
  launcher_pid=$!
  await '[ -n "$(savers)" ]' 30 && pass "swayidle started the saver" ||
    fail "swayidle started no saver: $(cat "$work/swayidle.log")"
  covered swayidle 'grim -o "$SWAY_OUTPUT_1" "$work/shot.png"'
  woken swayidle 'wtype -k space'
  stop_launcher
  stop_sway
fi
finish
