# shellcheck shell=bash
# Shared by the live benchmarks: where their own X clients (bench/live's idle_client and
# first_content) were built. Source it; it defines functions only.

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
