# shellcheck shell=bash
# Shared by the live benchmarks: what a running process has cost so far, read from /proc.
# Source it; it defines functions only.

# cpu_ns PID...: CPU time of all their threads so far, nanoseconds. A thread that ends
# while it is read counts no more.
cpu_ns() {
  local total=0 used pid stat
  for pid in "$@"; do
    for stat in /proc/"$pid"/task/*/schedstat; do
      read -r used _ <"$stat" 2>/dev/null && total=$((total + used))
    done
  done
  echo "$total"
}

# wakeups PID: voluntary context switches of all the process's threads so far.
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}

# now_us: the wall clock, microseconds.
now_us() { local t="$EPOCHREALTIME"; echo "${t/./}"; }
