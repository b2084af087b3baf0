# shellcheck shell=bash
# Shared by the live benchmarks: where their own X clients (bench/live's idle_client and
# first_content) were built, and the savers named on their command lines. Source it; it
# defines functions only.

# live_tool NAME BINARY: the built tool, beside the saver BINARY's build folder or else in
# this checkout's build/ci; prints its path, or fails and says how to build it.
live_tool() {
  local name="$1" binary="$2" candidate
  local checkout
  checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  for candidate in "$(dirname "$binary")/bench/live/$name" "$(dirname "$binary")/../bench/live/$name" \
    "$checkout/build/ci/bench/live/$name"; do
    [ -x "$candidate" ] && { realpath "$candidate"; return 0; }
  done
  echo "build $name first (bench/live; first_content needs libxdamage-dev)" >&2
  return 1
}

# read_savers SCRIPT [LABEL=]PATH...: the savers to measure, in order, into the arrays
# savers (their labels: LABEL, else spiegelflug, or spiegelflugN for several) and
# saver_binary (label to absolute path); a PATH that is no program ends the script with 2.
read_savers() {
  local script="$1" argument label path
  shift
  declare -gA saver_binary=()
  savers=()
  for argument in "$@"; do
    label=spiegelflug
    [ $# -gt 1 ] && label="spiegelflug$((${#savers[@]} + 1))"
    path="$argument"
    if [[ "$argument" == *=* ]]; then
      label="${argument%%=*}"
      path="${argument#*=}"
    fi
    [ -x "$path" ] || { echo "$script: $path is no program" >&2; exit 2; }
    saver_binary[$label]="$(realpath "$path")"
    savers+=("$label")
  done
}
