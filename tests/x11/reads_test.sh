#!/usr/bin/env bash
# Runs the tests of the X reads on an Xvfb of its own; skipped without Xvfb.
# Usage: reads_test.sh PATH/TO/x11_reads_test
set -uo pipefail
# shellcheck source=../live/lib.sh
. "$(dirname "$0")/../live/lib.sh"
require_tools xvfb Xvfb
make_work
start_xvfb 640x480 || exit 1
"$1"
