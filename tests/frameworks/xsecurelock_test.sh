#!/usr/bin/env bash
# The saver under the real xsecurelock, as its installation sets it up: bin/spiegelflug
# and the saver libexec/spiegelflug/saver_spiegelflug beside it, named in
# XSECURELOCK_SAVER. xsecurelock runs as a login user of the test's own (it refuses root
# and checks the login password through PAM): in a private mount namespace, copies of
# passwd, group and shadow with that user are bound over the system's, which stay as
# they are. The rectangles must appear in xsecurelock's window and stay there (one saver
# process, not one restarted over and over); a wrong password keeps the screen locked;
# the right one unlocks, and no saver process is left.
# Usage: xsecurelock_test.sh PATH/TO/spiegelflug PATH/TO/saver_spiegelflug
# Exit status 77 (skipped) when xsecurelock, Xvfb, xdotool, ImageMagick or the user
# namespace tools are missing, or when not run as root (the test user needs it).
set -uo pipefail

binary="$1"
wrapper="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=../live/lib.sh
. "$here/../live/lib.sh"
require_tools "xsecurelock, xvfb, xdotool, imagemagick" xsecurelock Xvfb xdotool import convert openssl unshare setpriv
[ "$(id -u)" -eq 0 ] || skip "the test user of this test is made as root (a private mount namespace)"
make_work
chmod 755 "$work"
lock_pid=""
cleanup() {
  [ -n "$lock_pid" ] && kill "$lock_pid" 2>/dev/null
  [ -n "${uid:-}" ] && pkill -u "$uid" 2>/dev/null
}
# A uid of this run's own, which no account and no other run of this test has: cleanup
# ends whatever is left of it.
uid=$((40000 + $$ % 20000))
while getent passwd "$uid" >/dev/null || pgrep -u "$uid" >/dev/null; do uid=$((uid + 1)); done
at_exit cleanup
user=spiegeltest
password=Kennwort-42

# The installation's layout: the saver finds the program in ../../bin.
mkdir -p "$work/prefix/bin" "$work/prefix/libexec/spiegelflug"
ln -s "$(realpath "$binary")" "$work/prefix/bin/spiegelflug"
install -m 755 "$wrapper" "$work/prefix/libexec/spiegelflug/saver_spiegelflug"

# The login user's own files, bound over the system's in the namespace below.
home="$work/home"
mkdir -p "$home/.config/spiegelflug"
printf '[Screen Saver.Zemlaro]\r\nintroType=-2\r\n' >"$home/.config/spiegelflug/control.ini"
chown -R "$uid:$uid" "$home"
cp -p /etc/passwd "$work/passwd"
cp -p /etc/group "$work/group"
cp -p /etc/shadow "$work/shadow"
echo "$user:x:$uid:$uid::$home:/bin/sh" >>"$work/passwd"
echo "$user:x:$uid:" >>"$work/group"
echo "$user:$(openssl passwd -6 "$password"):19000:0:99999:7:::" >>"$work/shadow"

start_xvfb 1024x768 24 -ac || exit 1
# The lock, with its saver, from the namespace; it ends when the password is accepted.
unshare --mount --propagation private bash -c '
  for file in passwd group shadow; do mount --bind "$1/$file" "/etc/$file" || exit 1; done
  exec setpriv --reuid="$2" --regid="$2" --init-groups env -i HOME="$3" USER="$4" LOGNAME="$4" \
    PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XSECURELOCK_SAVER="$5" XSECURELOCK_NO_COMPOSITE=1 \
    XSECURELOCK_PASSWORD_PROMPT=asterisks xsecurelock' \
  lock "$work" "$uid" "$home" "$user" "$work/prefix/libexec/spiegelflug/saver_spiegelflug" \
  >"$work/xsecurelock.log" 2>&1 &
lock_pid=$!

savers() { pgrep -u "$uid" -x spiegelflug; }
have_savers() { [ -n "$(savers)" ]; }
no_savers() { [ -z "$(savers)" ]; }
prompt_up() { pgrep -u "$uid" -f auth_x11 >/dev/null; }
prompt_gone() { ! prompt_up; }

if wait_for 30 have_savers; then
  pass "xsecurelock started the saver"
else
  fail "no saver runs under xsecurelock"
  cat "$work/xsecurelock.log"
fi
first=$(savers | head -n1)
lit=$(await_lit root "$work/locked.png" 0.001 0.3)
if lit_between "$lit" 0.001 0.3; then
  pass "rectangles on black in xsecurelock's window (lit $lit)"
  expect_mirrored "$work/locked.png" "the rectangles are centred on the screen"
else
  fail "the locked screen shows no rectangles (lit $lit)"
  head -c 2000 "$work/xsecurelock.log"
fi
# A saver that fails at once is started again and again; this one keeps running.
starts=$(grep -c "is given twice" "$work/xsecurelock.log")
if [ -n "$first" ] && [ "$(savers | head -n1)" = "$first" ] && [ "$starts" -eq 0 ]; then
  pass "the same saver process draws all along"
else
  fail "the saver was restarted ($starts refused starts in the log)"
fi

# typed TEXT: types into the lock's prompt (a key first wakes the prompt up).
typed() {
  xdotool key shift
  wait_for 30 prompt_up || return 1
  xdotool type --delay 20 "$1"
  xdotool key Return
}
typed "falsch" || fail "the password prompt did not open"
# Three seconds in which the lock must hold.
if ! wait_for 3 ended "$lock_pid"; then
  pass "a wrong password leaves the screen locked"
else
  fail "a wrong password unlocked"
fi
# The prompt goes after its failure message; the next key opens it again.
wait_for 30 prompt_gone
typed "$password" || fail "the password prompt did not open again"
expect_status "the login password unlocked" 0 "$lock_pid" 60 || tail -n 20 "$work/xsecurelock.log"
lock_pid=""
if wait_for 30 no_savers; then
  pass "no saver process is left"
else
  fail "saver processes left: $(savers | tr '\n' ' ')"
fi
finish
