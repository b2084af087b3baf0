#!/usr/bin/env bash
# The saver under the real screen-saver framework: the XScreenSaver daemon with a
# ~/.xscreensaver of the test's own whose programs: line runs the built binary with
# --root. `xscreensaver-command --activate` makes the rectangles appear in the daemon's
# window, centred on each monitor; `--deactivate` ends every saver process (the time it
# took is reported). Run on one monitor (Xvfb) and on two of different sizes (Xorg, dummy
# driver).
# As root the daemon launches no saver, so it runs as nobody then.
# Usage: xscreensaver_test.sh PATH/TO/spiegelflug
# Exit status 77 (skipped) when XScreenSaver, Xvfb or ImageMagick are missing.
set -uo pipefail

binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../live/lib.sh
. "$here/../live/lib.sh"
require_tools "xscreensaver, xvfb, imagemagick" xscreensaver xscreensaver-command Xvfb import convert
make_work
chmod 755 "$work"
daemon_pid=""
# shellcheck source=x11_checks.sh
. "$here/x11_checks.sh"
at_exit stop_daemon

as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
home="$work/home"
# as_daemon_user COMMAND...: runs it as the daemon's user, with its HOME.
as_daemon_user() { "${as_user[@]}" env HOME="$home" DISPLAY="$DISPLAY" "$@"; }

start_daemon() {
  rm -rf "$home"
  mkdir -p "$home/windows"
  printf '[Screen Saver.Zemlaro]\r\nintroType=-2\r\n' >"$home/windows/control.ini"
  cat >"$home/.xscreensaver" <<CONF
mode: one
selected: 0
lock: False
fade: False
unfade: False
splash: False
timeout: 1:00:00
programs: "Zemlaro Spiegelflug" $binary --root --windows-dir $home/windows \\n
CONF
  [ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$home"
  as_daemon_user xscreensaver --no-splash >"$work/daemon.log" 2>&1 &
  daemon_pid=$!
  if ! wait_for 60 daemon_answers || ended "$daemon_pid"; then
    fail "the XScreenSaver daemon did not start"
    cat "$work/daemon.log"
    return 1
  fi
}
# daemon_answers: the daemon answers a command, or has ended.
daemon_answers() {
  as_daemon_user xscreensaver-command --time >/dev/null 2>&1 || ended "$daemon_pid"
}

stop_daemon() {
  if [ -n "$daemon_pid" ]; then
    kill "$daemon_pid" 2>/dev/null
    wait "$daemon_pid" 2>/dev/null
    daemon_pid=""
  fi
}

savers() { pgrep -f -- "--windows-dir $home/windows" | wc -l; }
savers_at_least() { [ "$(savers)" -ge "$1" ]; }
no_savers() { [ "$(savers)" -eq 0 ]; }

# under_daemon LABEL MONITOR...: each MONITOR is WxH+X+Y.
under_daemon() {
  local label="$1"
  shift
  start_daemon || return
  as_daemon_user xscreensaver-command --activate >/dev/null 2>&1
  # The daemon launches the savers in its own time; on a busy machine that takes seconds.
  wait_for 60 savers_at_least $#
  [ "$(savers)" -eq $# ] && pass "$label: $# saver processes run" ||
    fail "$label: $(savers) saver processes for $# monitors"
  # The intro takes a second or two; then every monitor must show rectangles on black.
  wait_for 60 shows_rectangles "$work/$label.png" "$@"
  local monitor lit
  for monitor in "$@"; do
    lit=$(fraction_lit "$work/$label.png" "$monitor")
    if lit_between "$lit" 0.001 0.3; then
      pass "$label: rectangles on black on the monitor $monitor (lit $lit)"
    else
      fail "$label: the monitor $monitor shows no rectangles on black (lit $lit)"
    fi
    expect_mirrored "$work/$label.png" "$label: centred on the monitor $monitor" "$monitor"
  done
  local started ended
  started=$(now_ms)
  as_daemon_user xscreensaver-command --deactivate >/dev/null 2>&1
  # Usually the savers are gone within 60 ms; now and then the daemon itself takes over a
  # second to get to its kill, and a busy machine more. The time is reported; what must
  # hold is that they end.
  wait_for 20 no_savers
  ended=$(( $(now_ms) - started ))
  if [ "$(savers)" -eq 0 ]; then
    pass "$label: --deactivate ended every saver after $ended ms"
  else
    fail "$label: $(savers) savers left $ended ms after --deactivate"
  fi
  stop_daemon
}

# One monitor.
# The daemon's user is another: the server lets every local client in (-ac).
start_xvfb 1024x768 24 -ac || exit 1
under_daemon one 1024x768+0+0
stop_xvfb

# Two monitors of different sizes.
start_xorg_two_monitors
case $? in
  0) under_daemon two 1280x1024+0+0 1024x768+1280+0 ;;
  77) note "Xorg's dummy driver is not installed; the two-monitor run is left out" ;;
  *) fail "Xorg with two monitors did not start" ;;
esac
stop_xorg

finish
