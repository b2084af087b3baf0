#!/usr/bin/env bash
# The page's module (tools/build-web) under node, without a browser: its canvas after
# --ticks N equals the headless build's --snapshot; a protected saver ends only by the
# password, typed with an umlaut; the configuration's OK stores control.ini's bytes in
# the storage exactly as the headless build writes the file, and Cancel stores nothing.
#   web_module_test.sh SITE_DIR HEADLESS_BINARY [PASSWORD_ENCODER]
source "$(dirname "$0")/../live/lib.sh"
site="$1" binary="$2" encoder="${3:-}"
runner="$(dirname "$0")/web_module_run.js"
require_tools "tools/setup-tests installs nodejs and imagemagick" node compare convert
if [ ! -f "$site/spiegelflug.js" ]; then
  skip "no web build in $site (tools/setup-web && tools/build-web)"
fi
make_work

# differing_pixels A B: how many pixels of the two pictures differ.
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1; }

# keys_typed_or_ended PID: the runner has handed over its last key, or it has ended.
keys_typed_or_ended() { grep -q 'keys typed' "$work/page.log" || ended "$1"; }

# still_running WHAT OUT.ppm [runner options] -- ARGUMENTS: once the run has been handed
# every key, it must not end within 3 s (then it is stopped).
still_running() {
  local what="$1" out="$2" page
  shift 2
  node "$runner" "$site" "$out" "$@" >"$work/page.log" 2>&1 &
  page=$!
  wait_for 60 keys_typed_or_ended "$page"
  if ! grep -q 'keys typed' "$work/page.log"; then
    kill -KILL "$page" 2>/dev/null
    wait "$page" 2>/dev/null
    fail "$what: the run never took the keys"
    cat "$work/page.log"
  elif wait_gone "$page" 3; then
    wait "$page"
    fail "$what: the run ended (status $?)"
  else
    kill -TERM "$page"
    wait "$page" 2>/dev/null
    pass "$what"
  fi
}

# run_page OUT.ppm [runner options] -- ARGUMENTS: the module's run; its status.
run_page() {
  local out="$1"
  shift
  timeout 60 node "$runner" "$site" "$out" "$@" >"$work/page.log" 2>&1
}

# The same frame as the headless build: the animation and intros of several kinds, on
# the built-in desktop and on a picture smaller than the screen (centred on black).
convert -size 300x200 gradient:'#c03020-#2040d0' -depth 8 "$work/picture.png"
convert "$work/picture.png" -depth 8 "$work/picture.ppm"
cases=(
  "320x240 50 -"
  "640x480 40 - --intro 0"
  "640x480 30 - --intro 7"
  "400x300 25 picture --intro 3"
  "320x240 40 picture --intro 12"
)
for entry in "${cases[@]}"; do
  read -r screen ticks picture settings <<<"$entry"
  read -r -a extra <<<"${settings:-}"
  native_picture=() page_picture=()
  if [ "$picture" = picture ]; then
    native_picture=(--desktop "$work/picture.png")
    page_picture=(--desktop "$work/picture.ppm")
  fi
  what="$screen, $ticks ticks${settings:+, $settings}${native_picture:+, over a picture}"
  "$binary" --headless --screen "$screen" --ticks "$ticks" "${extra[@]}" "${native_picture[@]}" \
    --snapshot "$work/native.png" /s
  if ! run_page "$work/page.ppm" "${page_picture[@]}" -- --screen "$screen" --ticks "$ticks" \
    "${extra[@]}" /s; then
    fail "$what: the page's run ended with a status other than 0"
    cat "$work/page.log"
    continue
  fi
  differing=$(differing_pixels "$work/native.png" "$work/page.ppm")
  if [ "$differing" = 0 ]; then
    pass "$what: the canvas equals the headless snapshot"
  else
    fail "$what: $differing pixels differ from the headless snapshot"
  fi
done

# The desktop is on the canvas before the saver's first tick (a minute away here).
timeout -s TERM 60 node "$runner" "$site" "$work/first.ppm" --desktop "$work/picture.ppm" \
  -- --speed 60000 /s >"$work/first.log" 2>&1 &
page=$!
if wait_for 30 grep -q 'canvas ready' "$work/first.log"; then
  kill -TERM "$page"
  wait "$page"
  differing=$(differing_pixels "$work/picture.png" "$work/first.ppm")
  if [ "$differing" = 0 ]; then
    pass "the desktop shows before the first tick"
  else
    fail "before the first tick, $differing pixels differ from the desktop"
  fi
else
  kill -KILL "$page" 2>/dev/null
  fail "the run never took the canvas"
  cat "$work/first.log"
fi

# A protected saver: a wrong password leaves it running, the right one ends it.
if [ -n "$encoder" ]; then
  password="$(printf 'k\xe4se')"  # Windows-1252
  printf '[Screen Saver.Zemlaro]\r\nintroType=-2\r\n[Screen Saver.Zemlaro Spiegelflug]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=%s\r\n' \
    "$("$encoder" "$password")" >"$work/protected.ini"
  cp "$work/protected.ini" "$work/storage.ini"
  still_running "a wrong password leaves the protected saver running" "$work/wrong.ppm" \
    --storage "$work/storage.ini" --keys '["x","k","a","s","e","Enter"]' -- --screen 640x480 /s
  cp "$work/protected.ini" "$work/storage.ini"
  run_page "$work/right.ppm" --storage "$work/storage.ini" \
    --keys '["x","k","ä","s","e","Enter"]' -- --screen 640x480 /s
  status=$?
  if [ "$status" -eq 0 ]; then
    pass "the right password with an umlaut ends the protected saver"
  else
    fail "the right password did not end the protected saver (status $status)"
    cat "$work/page.log"
  fi
else
  note "no password encoder given: the protected saver is not tried"
fi

# The configuration: a typed Speed and OK store the file as the headless build writes
# it; Cancel stores nothing.
mkdir -p "$work/native"
printf '0 text 42\n0 key return\n' >"$work/typed.txt"
"$binary" --headless --windows-dir "$work/native" --input "$work/typed.txt" /c
rm -f "$work/stored.ini"
run_page "$work/ok.ppm" --storage "$work/stored.ini" --keys '["4","2","Enter"]' -- /c
status=$?
if [ "$status" -ne 1 ]; then
  fail "the configuration's OK: status $status, expected 1"
  cat "$work/page.log"
else
  expect_same_file "OK stores control.ini as the headless build writes it" \
    "$work/stored.ini" "$work/native/control.ini"
fi
rm -f "$work/stored.ini"
run_page "$work/cancel.ppm" --storage "$work/stored.ini" --keys '["4","2","Escape"]' -- /c
status=$?
if [ "$status" -eq 1 ] && [ ! -e "$work/stored.ini" ]; then
  pass "Cancel stores nothing"
else
  fail "Cancel: status $status, stored: $([ -e "$work/stored.ini" ] && echo yes || echo no)"
fi

# A storage that takes no writes: the saver runs, and the configuration's OK says that
# the settings could not be kept and leaves the dialog open, as a failed write natively.
if run_page "$work/full.ppm" --storage-full -- --ticks 5 /s; then
  pass "a saver runs over a storage that takes no writes"
else
  fail "a saver over a storage that takes no writes did not run"
  cat "$work/page.log"
fi
still_running "OK over a storage that takes no writes keeps the dialog open" "$work/full.ppm" \
  --storage-full --keys '["4","2","Enter"]' -- /c
finish
