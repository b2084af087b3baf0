#!/usr/bin/env bash
# Runs the tests of the X reads on an Xvfb of its own; skipped without Xvfb.
# Usage: reads_test.sh PATH/TO/x11_reads_test
set -uo pipefail
command -v Xvfb >/dev/null 2>&1 || { echo "skipped: Xvfb is not installed"; exit 77; }
work="$(mktemp -d)"
. "$(dirname "$0")/../live/xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb 640x480 || exit 1
"$1"
