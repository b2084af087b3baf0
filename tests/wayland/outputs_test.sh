#!/usr/bin/env bash
# A password-protected saver under sway while outputs come, go and change, and the ends
# it has without the password:
#   - under a nested sway whose outputs are windows of a headless one: unplugging the
#     drawing-only saver's output, then (after a new output came) the owner's own, leaves
#     every remaining output covered (no desktop, no other client's window), the owner
#     and its prompt move, keys reach no other client, and the right password still ends
#     the run with 0; --monitors span survives an unplug too;
#   - on the headless sway: an output created and outputs given a new mode or place while
#     protected are covered at once;
#   - with 10 file descriptors the saver refuses before it covers anything (status 5);
#     with 40 it reads the keyboard's keymap at the first key and takes the password;
#   - a drawing-only saver killed ends the owner with 7, the compositor gone with 6; a
#     connection that breaks on the saver's side leaves the screen covered until SIGTERM
#     (then 6);
#   - without XDG_RUNTIME_DIR only the program's own lines reach stderr.
# Usage: outputs_test.sh PATH/TO/spiegelflug PATH/TO/wayland_test_client
# Exit status 77 (skipped) when sway, grim, wtype or ImageMagick are missing.
set -uo pipefail

binary="$1"
client="$2"
here="$(cd "$(dirname "$0")" && pwd)"

for tool in sway swaymsg grim wtype setpriv prlimit convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/setup-tests installs sway, grim, wtype, imagemagick)"
    exit 77
  fi
done
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the test must run as root to start sway as another user"
  exit 77
fi

export LC_ALL=C.UTF-8
export LSAN_OPTIONS="suppressions=$here/../live/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work="$(mktemp -d)"
chmod 755 "$work"
saver_pid=""
helper_pids=""
# shellcheck source=sway.sh
. "$here/sway.sh"
# shellcheck source=../live/xvfb.sh
. "$here/../live/xvfb.sh"  # now_ms, write_control_ini
cleanup() {
  [ -n "$saver_pid" ] && kill "$saver_pid" 2>/dev/null
  # shellcheck disable=SC2086
  [ -n "$helper_pids" ] && kill $helper_pids 2>/dev/null
  # shellcheck disable=SC2046
  kill $(pgrep -f -- "--windows-dir $work/windows") 2>/dev/null
  stop_sway
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

desktop="#204080"
red="#FF0000"
# share FILE COLOUR: the share of the picture's pixels that have the colour.
share() {
  convert "$1" -fuzz 3% -fill black +opaque "$2" -fill white -opaque "$2" \
    -colorspace gray -format '%[fx:mean]' info:
}
shot() { grim -o "$1" -t ppm "$2" 2>/dev/null; }
# outputs: the names of the current compositor's active outputs.
outputs() {
  swaymsg -t get_outputs -r | grep -o '"name": "[^"]*"' | cut -d'"' -f4
}
# exposed: what of the desktop or another client's window any output shows ("" when
# nothing).
exposed() {
  local output d r what=""
  for output in $(outputs); do
    shot "$output" "$work/exposed.ppm" || continue
    d=$(share "$work/exposed.ppm" "$desktop")
    r=$(share "$work/exposed.ppm" "$red")
    awk "BEGIN {exit !($d > 0 || $r > 0)}" && what="$what $output: desktop $d, window $r;"
  done
  echo "$what"
}
# wait_for SECONDS COMMAND...: polls the command until it succeeds or the time is up.
wait_for() {
  local deadline=$(( $(now_ms) + $1 * 1000 ))
  shift
  until "$@"; do
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}
covered() { [ -z "$(exposed)" ]; }
# watch_covered SECONDS WHAT: over that time every shot shows every output covered and
# the saver running.
watch_covered() {
  local deadline=$(( $(now_ms) + $1 * 1000 )) seen
  while [ "$(now_ms)" -lt "$deadline" ]; do
    if ! kill -0 "$saver_pid" 2>/dev/null; then
      fail "$2: the saver ended"
      return 1
    fi
    seen=$(exposed)
    if [ -n "$seen" ]; then
      fail "$2: open to see:$seen"
      return 1
    fi
  done
  pass "$2: every output stays covered"
}
saver_on() { pgrep -f -- "--wayland-output $1 --windows-dir $work/windows" >/dev/null; }
no_saver_on() { ! saver_on "$1"; }

encoded=$'\x92\xf3\x48\xbc\x34\x37'  # EncodePassword("Kühl42") in Windows-1252
# start_saver [PREFIX...] -- [ARGUMENT...]: a protected `spiegelflug /s` with a fresh
# Windows folder, run through the prefix (prlimit) if any.
start_saver() {
  local prefix=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do prefix+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  rm -rf "$work/windows"
  write_control_ini "$work/windows" -2
  printf '[Screen Saver.Zemlaro Spiegelflug]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=%s\r\n' \
    "$encoded" >>"$work/windows/control.ini"
  "${prefix[@]}" "$binary" --windows-dir "$work/windows" "$@" /s >"$work/saver.log" 2>&1 &
  saver_pid=$!
}
# expect_end STATUS WHAT: the saver must end within 10 s with that status.
expect_end() {
  local status
  if ! wait_for 10 eval '! kill -0 "$saver_pid" 2>/dev/null'; then
    kill "$saver_pid" 2>/dev/null
    wait "$saver_pid" 2>/dev/null
    saver_pid=""
    fail "$2: the saver did not end"
    return
  fi
  wait "$saver_pid"
  status=$?
  saver_pid=""
  if [ "$status" -eq "$1" ]; then
    pass "$2: ended with status $1"
  else
    fail "$2: ended with status $status, not $1"
    cat "$work/saver.log"
  fi
}
# A key opens the prompt (or, when it is up already, types a space that the Backspaces
# take back), then the password.
type_password() {
  wtype -s 300 -k space
  sleep 0.5
  wtype -s 300 -k BackSpace -k BackSpace k -k dead_diaeresis uhl42 -k Return
}
# window_keys: the keys the other client's windows received.
window_keys() { cat "$work"/window*.log 2>/dev/null | grep -c '^key' || true; }
# open_window NAME: another client's red window; a virtual keyboard lasts while it maps,
# so that it would get keys were the saver not there.
keyboard_listed() { swaymsg -t get_inputs -r | grep -q '"type": "keyboard"'; }
hold_keyboard() {
  wtype -s 600000 -k F13 &
  helper_pids="$helper_pids $!"
  wait_for 5 keyboard_listed || fail "the virtual keyboard did not come"
}
open_window() {
  hold_keyboard
  "$client" window FF0000 >"$work/window-$1.log" 2>&1 &
  helper_pids="$helper_pids $!"
  wait_for 5 grep -q '^open' "$work/window-$1.log"
}
close_helpers() {
  # shellcheck disable=SC2086
  [ -n "$helper_pids" ] && kill $helper_pids 2>/dev/null
  helper_pids=""
}

start_sway || exit 1
desktop_shows() {
  shot "$SWAY_OUTPUT_1" "$work/d.ppm" && awk "BEGIN {exit !($(share "$work/d.ppm" "$desktop") > 0.99)}"
}
wait_for 5 desktop_shows || fail "the desktop's colour did not appear"

# The sanitizers' runtime opens files of its own when it checks a type, and reports a
# fault where it cannot: the descriptor limits are tried on a plain build only.
limits=yes
ldd "$binary" 2>/dev/null | grep -q 'libasan\|libubsan' && limits=""

# 1. Too few file descriptors for the keymap and buffers still to come: the saver
# refuses before it covers anything.
if [ -z "$limits" ]; then
  echo "note: a sanitizer build; the descriptor limits are not tried"
else
  start_saver prlimit --nofile=10 --
  expect_end 5 "RLIMIT_NOFILE 10"
  grep -q "file descriptors" "$work/saver.log" && pass "RLIMIT_NOFILE 10: the saver says why" ||
    fail "RLIMIT_NOFILE 10: no word of the descriptors: $(cat "$work/saver.log")"
  desktop_shows && pass "RLIMIT_NOFILE 10: the desktop was never covered" ||
    fail "RLIMIT_NOFILE 10: something stayed over the desktop"
  # Enough of them: the keymap comes with the first key and the password ends the run.
  start_saver prlimit --nofile=40 --
  wait_for 5 covered || fail "RLIMIT_NOFILE 40: the outputs were not covered"
  type_password
  expect_end 0 "RLIMIT_NOFILE 40, the right password"
fi
# A keyboard there before the saver starts: the saver hears of it from the start.
hold_keyboard
start_saver --
wait_for 5 covered || fail "with a keyboard from the start: not covered"
type_password
expect_end 0 "a keyboard there from the start, the right password"
close_helpers

# 2. An output created and outputs changed while protected are covered at once; the
# other client's window stays hidden and keyless.
start_saver --
wait_for 5 covered || fail "before the outputs change: not covered"
open_window headless
swaymsg -q create_output
wait_for 5 covered && wait_for 5 saver_on HEADLESS-3 &&
  pass "create_output: HEADLESS-3 is covered, with a saver of its own" ||
  fail "create_output: HEADLESS-3 is not covered:$(exposed)"
for change in "HEADLESS-2 mode 1024x768" "HEADLESS-1 mode 1024x768" "HEADLESS-2 pos 1024 768" \
              "HEADLESS-3 mode 640x480 pos 0 768"; do
  swaymsg -q "output $change"
  if wait_for 5 covered; then
    watch_covered 1 "output $change"
  else
    fail "output $change: open to see:$(exposed)"
  fi
done
keys_during=$(window_keys)
type_password
expect_end 0 "the right password after the outputs changed"
[ "$keys_during" -eq 0 ] && pass "the other client got no key while the outputs changed" ||
  fail "the other client got $keys_during keys"
close_helpers

# 3. Ends without the password, each with its status.
start_saver --
wait_for 5 saver_on HEADLESS-2 || fail "no drawing-only saver on HEADLESS-2"
kill -KILL "$(pgrep -f -- "--wayland-output HEADLESS-2 --windows-dir $work/windows")"
expect_end 7 "a drawing-only saver killed"
if [ -n "$limits" ]; then
  # The connection breaks on the saver's side (no room for the keymap's descriptor, the
  # limit lowered once it covered): the compositor still holds the surfaces, so the screen
  # stays covered, and a signal ends the saver with the status of a lost display.
  start_saver --
  # Every drawing-only saver started: none may need a descriptor once the limit is low.
  wait_for 5 covered && wait_for 5 saver_on HEADLESS-2 && wait_for 5 saver_on HEADLESS-3 ||
    fail "before the limit is lowered: not covered"
  # The lowest free descriptor is the next one the kernel would give: the limit at it
  # leaves none.
  lowest_free=0
  while [ -e "/proc/$saver_pid/fd/$lowest_free" ]; do lowest_free=$((lowest_free + 1)); done
  prlimit --pid "$saver_pid" --nofile="$lowest_free"
  wtype -s 300 -k space
  broken_said() { grep -q "stays covered" "$work/saver.log"; }
  wait_for 5 broken_said && pass "the broken connection is said on stderr" ||
    fail "no word of the broken connection: $(cat "$work/saver.log")"
  watch_covered 1 "the connection broken on the saver's side"
  kill -TERM "$saver_pid"
  expect_end 6 "SIGTERM after the connection broke"
fi
env -u XDG_RUNTIME_DIR "$binary" --windows-dir "$work/windows" /s >"$work/bare.log" 2>&1
if [ -s "$work/bare.log" ] && ! grep -qv '^spiegelflug: ' "$work/bare.log"; then
  pass "without XDG_RUNTIME_DIR only the program's own lines: $(head -n1 "$work/bare.log")"
else
  fail "without XDG_RUNTIME_DIR: $(cat "$work/bare.log")"
fi

# 4. Unplugging under a nested sway.
start_nested_sway || exit 1
wait_for 5 eval '[ "$(outputs | wc -l)" -eq 2 ]' || fail "the nested sway has not two outputs"
start_saver --
wait_for 5 covered && wait_for 5 saver_on WL-2 || fail "nested: not covered:$(exposed)"
open_window nested
wtype -s 300 -k space  # the prompt comes up
sleep 0.5
unplug_nested WL-2
wait_for 5 no_saver_on WL-2 && pass "unplugging WL-2 ends the saver there" ||
  fail "the saver of WL-2 runs on after its output went"
watch_covered 2 "WL-2 unplugged, the prompt up"
swaymsg -q create_output
wait_for 5 eval 'outputs | grep -q WL-3' || fail "no WL-3 came"
wait_for 5 saver_on WL-3 && wait_for 5 covered && pass "a new output WL-3 is covered" ||
  fail "WL-3 is not covered:$(exposed)"
unplug_nested WL-1
watch_covered 2 "the owner's WL-1 unplugged"
# The owner and its prompt moved to WL-3: the dialog's white face shows there.
prompt_shows() {
  shot WL-3 "$work/prompt.ppm" && awk "BEGIN {exit !($(share "$work/prompt.ppm" "#FFFFFF") > 0.005)}"
}
wait_for 10 prompt_shows && pass "the prompt shows on WL-3" || fail "no prompt on WL-3"
wait_for 5 no_saver_on WL-3 || fail "a drawing-only saver stays under the owner on WL-3"
keys_during=$(window_keys)
type_password
expect_end 0 "the right password on the output the owner moved to"
[ "$keys_during" -eq 0 ] && pass "the other client got no key while outputs went" ||
  fail "the other client got $keys_during keys"
close_helpers

# --monitors span over outputs that go: the saver goes on, a key ends it.
swaymsg -q create_output
wait_for 5 eval '[ "$(outputs | wc -l)" -eq 2 ]' || fail "the nested sway has not two outputs again"
rm -rf "$work/windows"
write_control_ini "$work/windows" -2
"$binary" --windows-dir "$work/windows" --monitors span /s >"$work/saver.log" 2>&1 &
saver_pid=$!
wait_for 5 covered || fail "span: not covered"
unplug_nested "$(outputs | tail -n1)"
watch_covered 1 "span, an output unplugged"
wtype -s 300 -k Escape
expect_end 0 "Escape in the spanning saver"

# The compositor gone: its own status.
start_saver --
wait_for 5 covered || fail "before the compositor goes: not covered"
stop_nested_sway
expect_end 6 "the compositor gone"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "all Wayland output checks passed"
