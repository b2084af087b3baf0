#!/usr/bin/env bash
# The options of the XScreenSaver description reach the saver: each slider moved off its
# default and an intro picked from the menu give the arguments that XScreenSaver's
# settings program puts on the command line (the slider's arg with % replaced, the
# option's arg-set). A headless run with them must draw what a run draws whose
# control.ini holds the same settings, tick for tick at the same interval, and differ
# from a run with the defaults; control.ini stays as it was.
# Usage: xml_options_test.sh PATH/TO/spiegelflug PATH/TO/spiegelflug.xml
# Exit status 77 (skipped) when xmllint or ImageMagick are missing.
set -uo pipefail

binary="$1"
xml="$2"
# shellcheck source=../live/lib.sh
. "$(dirname "$0")/../live/lib.sh"
require_tools "libxml2-utils, imagemagick" xmllint compare identify
make_work
attribute() { xmllint --xpath "string($1)" "$xml"; }

# The settings that each option of the saver stands for, in control.ini.
declare -A key_of=([--delay]=Speed [--objects]=usedObjects [--x-velocity]=xVelocity
                   [--y-velocity]=yVelocity)
arguments=()
settings=""
for id in $(xmllint --xpath '//number/@id' "$xml" | sed 's/ id="\([^"]*\)"/\1 /g'); do
  node="//number[@id='$id']"
  arg=$(attribute "$node/@arg")
  low=$(attribute "$node/@low")
  high=$(attribute "$node/@high")
  default=$(attribute "$node/@default")
  # Off the default, where a user drags it: the low end, or the high end.
  value=$low
  [ "$value" = "$default" ] && value=$high
  option=${arg%% *}
  key=${key_of[$option]:-}
  if [ -z "$key" ]; then
    fail "slider $id: $arg is no option of the saver's settings"
    continue
  fi
  arguments+=(${arg//%/$value})
  [ "$option" = --delay ] && value=$(( (value + 500) / 1000 ))
  settings+="$key=$value"$'\r\n'
done
intro=$(attribute "//select[@id='intro']/option[@id='none']/@arg-set")
[ "$intro" = "--intro none" ] || fail "the intro menu has no 'none' option ($intro)"
arguments+=($intro)
echo "options: ${arguments[*]}"

# run NAME [OPTION...]: 40 ticks headless in the folder NAME, a snapshot and a GIF.
run() {
  local name="$1"
  shift
  mkdir -p "$work/$name"
  "$binary" --headless --ticks 40 --windows-dir "$work/$name" --snapshot "$work/$name.png" \
    --record "$work/$name.gif" "$@" /s || fail "$name: the run failed with status $?"
}
run options "${arguments[@]}"
mkdir -p "$work/settings"
printf '[Screen Saver.Zemlaro Spiegelflug]\r\n%s[Screen Saver.Zemlaro]\r\nintroType=-3\r\n' \
  "$settings" >"$work/settings/control.ini"
run settings
run defaults

differ=$(compare -metric AE "$work/options.png" "$work/settings.png" null: 2>&1)
[ "$differ" = 0 ] && pass "the options draw what control.ini's settings draw" ||
  fail "the options' picture differs from the settings' in $differ pixels"
differ=$(compare -metric AE "$work/options.png" "$work/defaults.png" null: 2>&1)
[ "$differ" != 0 ] && pass "and not what the defaults draw ($differ pixels differ)" ||
  fail "the options changed nothing in the picture"
# The GIF's frames follow the timer: their delays tell the interval.
delays() { identify -format '%T ' "$1" | tr ' ' '\n' | sort | uniq -c | sort -rn | head -n1; }
if [ "$(delays "$work/options.gif")" = "$(delays "$work/settings.gif")" ] &&
   [ "$(delays "$work/options.gif")" != "$(delays "$work/defaults.gif")" ]; then
  pass "the timer runs at the slider's interval ($(delays "$work/options.gif" | awk '{print $2}') cs a frame)"
else
  fail "frame delays: options $(delays "$work/options.gif"), settings $(delays "$work/settings.gif"), defaults $(delays "$work/defaults.gif")"
fi
if [ ! -e "$work/options/control.ini" ]; then
  pass "control.ini was not written"
else
  fail "the run wrote control.ini: $(cat "$work/options/control.ini")"
fi
finish
