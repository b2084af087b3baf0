# shellcheck shell=bash
# The benchmarks' way in to the live tests' library (start_xvfb, wait_window, now_ms,
# write_control_ini and the rest): source it; it defines functions only.
# shellcheck source=lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
