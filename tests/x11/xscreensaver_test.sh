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
for tool in xscreensaver xscreensaver-command Xvfb import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/setup-tests installs xscreensaver, xvfb, imagemagick)"
    exit 77
  fi
done
export LSAN_OPTIONS="suppressions=$here/../live/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work="$(mktemp -d)"
chmod 755 "$work"
daemon_pid=""
# shellcheck source=../live/xvfb.sh
. "$here/../live/xvfb.sh"
# shellcheck source=x11_checks.sh
. "$here/x11_checks.sh"
# shellcheck source=xorg_dummy.sh
. "$here/xorg_dummy.sh"
cleanup() {
  stop_daemon
  stop_xvfb
  stop_xorg
  rm -rf "$work"
}
trap cleanup EXIT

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
  local tries=0
  until as_daemon_user xscreensaver-command --time >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$daemon_pid" 2>/dev/null; then
      fail "the XScreenSaver daemon did not start"
      cat "$work/daemon.log"
      return 1
    fi
    sleep 0.05
  done
}

stop_daemon() {
  if [ -n "$daemon_pid" ]; then
    kill "$daemon_pid" 2>/dev/null
    wait "$daemon_pid" 2>/dev/null
    daemon_pid=""
  fi
}

savers() { pgrep -f -- "--windows-dir $home/windows" | wc -l; }

# under_daemon LABEL MONITOR...: each MONITOR is WxH+X+Y.
under_daemon() {
  local label="$1"
  shift
  start_daemon || return
  as_daemon_user xscreensaver-command --activate >/dev/null 2>&1
  local tries=0
  while [ "$(savers)" -lt $# ] && [ "$tries" -lt 100 ]; do
    tries=$((tries + 1))
    sleep 0.05
  done
  [ "$(savers)" -eq $# ] && pass "$label: $# saver processes run" ||
    fail "$label: $(savers) saver processes for $# monitors"
  sleep 2.5
  import -window root "$work/$label.png"
  local monitor lit
  for monitor in "$@"; do
    lit=$(fraction_lit "$work/$label.png" "$monitor")
    if awk "BEGIN {exit !($lit > 0.001 && $lit < 0.3)}"; then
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
  # second to get to its kill. The time is reported; what must hold is that they end.
  while [ "$(savers)" -gt 0 ] && [ $(( $(now_ms) - started )) -lt 3000 ]; do sleep 0.01; done
  ended=$(( $(now_ms) - started ))
  if [ "$(savers)" -eq 0 ]; then
    pass "$label: --deactivate ended every saver after $ended ms"
  else
    fail "$label: $(savers) savers left $ended ms after --deactivate"
  fi
  stop_daemon
}

# One monitor.
rm -f "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -ac 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
under_daemon one 1024x768+0+0
stop_xvfb

# Two monitors of different sizes.
start_xorg_two_monitors
case $? in
  0) under_daemon two 1280x1024+0+0 1024x768+1280+0 ;;
  77) echo "note: Xorg's dummy driver is not installed; the two-monitor run is left out" ;;
  *) fail "Xorg with two monitors did not start" ;;
esac
stop_xorg

finish
