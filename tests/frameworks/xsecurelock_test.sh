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
for tool in xsecurelock Xvfb xdotool import convert openssl unshare setpriv; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/setup-tests installs xsecurelock, xvfb, xdotool, imagemagick)"
    exit 77
  fi
done
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the test user of this test is made as root (a private mount namespace)"
  exit 77
fi

work="$(mktemp -d)"
chmod 755 "$work"
lock_pid=""
# shellcheck source=../live/xvfb.sh
. "$here/../live/xvfb.sh"
# shellcheck source=../x11/x11_checks.sh
. "$here/../x11/x11_checks.sh"
cleanup() {
  [ -n "$lock_pid" ] && kill "$lock_pid" 2>/dev/null
  [ -n "${uid:-}" ] && pkill -u "$uid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
# A uid of this run's own, which no account and no other run of this test has: cleanup
# ends whatever is left of it.
uid=$((40000 + $$ % 20000))
while getent passwd "$uid" >/dev/null || pgrep -u "$uid" >/dev/null; do uid=$((uid + 1)); done
trap cleanup EXIT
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
# await CONDITION SECONDS: polls the shell condition until it holds or time runs out.
await() {
  local deadline=$((SECONDS + $2))
  until eval "$1"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

if await '[ -n "$(savers)" ]' 20; then
  pass "xsecurelock started the saver"
else
  fail "no saver runs under xsecurelock"
  cat "$work/xsecurelock.log"
fi
first=$(savers | head -n1)
lit=0
deadline=$((SECONDS + 20))
while :; do
  import -window root "$work/locked.png" 2>/dev/null && lit=$(fraction_lit "$work/locked.png")
  lit_between "$lit" 0.001 0.3 && break
  [ $SECONDS -ge $deadline ] && break
  sleep 0.2
done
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
  await 'pgrep -u "$uid" -f auth_x11 >/dev/null' 10 || return 1
  xdotool type --delay 20 "$1"
  xdotool key Return
}
typed "falsch" || fail "the password prompt did not open"
if ! await '! kill -0 "$lock_pid" 2>/dev/null' 3; then
  pass "a wrong password leaves the screen locked"
else
  fail "a wrong password unlocked"
fi
# The prompt goes after its failure message; the next key opens it again.
await '! pgrep -u "$uid" -f auth_x11 >/dev/null' 20
typed "$password" || fail "the password prompt did not open again"
if await '! kill -0 "$lock_pid" 2>/dev/null' 30; then
  wait "$lock_pid"
  status=$?
  lock_pid=""
  [ "$status" -eq 0 ] && pass "the login password unlocked" ||
    fail "xsecurelock ended with status $status"
else
  fail "the login password did not unlock"
  tail -n 20 "$work/xsecurelock.log"
fi
if await '[ -z "$(savers)" ]' 10; then
  pass "no saver process is left"
else
  fail "saver processes left: $(savers | tr '\n' ' ')"
fi
finish
