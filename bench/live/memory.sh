#!/usr/bin/env bash
# Where the live saver's resident memory lies, beside the idle floor and penrose: each
# runs full screen on Xvfb (1920x1080 and 3840x2160) for SECONDS (the saver without an
# intro, at its default Speed), then its /proc/PID/smaps is read. Prints, per program:
#   the totals of smaps_rollup (Rss, Pss, private and shared) and the peak (VmHWM),
#   every mapping grouped by what it holds: each shared library (all its mappings),
#   [heap], anonymous memory, shared-memory segments (the saver's screenfuls) and
#   the rest, with Rss, private (clean + dirty) and shared (clean + dirty), KiB,
#   the libraries grouped by the part of the program that needs them,
#   what remains without the shared-memory screenfuls.
# Figures only; nothing here passes or fails.
# Usage: bench/live/memory.sh PATH/TO/spiegelflug [SECONDS]
set -uo pipefail

binary="$(realpath "$1")"
seconds="${2:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
hacks_dir=/usr/libexec/xscreensaver
# shellcheck source=live_tools.sh
. "$here/live_tools.sh"
idle=$(live_tool idle_client "$binary") || exit 1

work="$(mktemp -d)"
pid=""
# shellcheck source=../../tests/live/xvfb.sh
. "$here/../../tests/live/xvfb.sh"
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The part of the program that a library is there for.
# shellcheck disable=SC2016
groups='
  function group(name) {
    if (name ~ /^lib(stdc\+\+|m|gcc_s|c|pthread)\.so/ || name ~ /^ld-linux/) return "C and C++ runtime"
    if (name ~ /^lib(X11|xcb|Xau|Xdmcp|bsd|md|Xext|Xrandr|Xinerama|Xrender)\.so/) return "X11"
    if (name ~ /^lib(wayland-client|wayland-cursor|xkbcommon|ffi)\.so/) return "Wayland (unused on X11)"
    if (name ~ /^libpixman/) return "pixman"
    if (name ~ /^lib(freetype|fontconfig|expat|brotlidec|brotlicommon|png16|z)\.so/) return "fonts of the dialogs, PNG pictures"
    if (name ~ /^libgif/) return "GIF pictures"
    return "other libraries"
  }'

# report NAME PID SCREEN_BYTES
report() {
  local name="$1" process="$2" screen_bytes="$3"
  echo "== $name, $size: $(awk '/VmHWM/ {printf "peak %.1f MiB", $2 / 1024}' /proc/"$process"/status)"
  awk '/^(Rss|Pss|Shared_Clean|Shared_Dirty|Private_Clean|Private_Dirty|Anonymous):/ {printf "%s %s kB  ", $1, $2} END {print ""}' \
    /proc/"$process"/smaps_rollup
  awk -v screen="$screen_bytes" "$groups"'
    /^[0-9a-f]+-[0-9a-f]+ / {
      path = $6
      for (i = 7; i <= NF; ++i) path = path " " $i
      next
    }
    /^Size:/ {
      if (path ~ /^\/SYSV/) what = $2 * 1024 >= screen ? "shared memory: screenful" : "shared memory: smaller"
      else if (path ~ /\.so/) { n = split(path, part, "/"); what = part[n]; sub(/\.so.*/, ".so", what) }
      else if (path == "") what = "anonymous"
      else if (path ~ /^\[/) what = path
      else { n = split(path, part, "/"); what = part[n] }
      if (!(what in rss)) order[++count] = what
      rss[what] += 0
      next
    }
    /^Rss:/ { rss[what] += $2 }
    /^(Private_Clean|Private_Dirty):/ { private[what] += $2 }
    /^(Shared_Clean|Shared_Dirty):/ { shared[what] += $2 }
    END {
      printf "%-36s %8s %8s %8s\n", "mapping", "Rss", "private", "shared"
      for (i = 1; i <= count; ++i) {
        w = order[i]
        printf "%-36s %8d %8d %8d\n", w, rss[w], private[w], shared[w]
        if (w ~ /\.so$/) { g = group(w); if (!(g in grss)) gorder[++gcount] = g; grss[g] += rss[w]; gprivate[g] += private[w]; gshared[g] += shared[w]; libs += rss[w] }
        total += rss[w]
        if (w == "shared memory: screenful") screenful += rss[w]
      }
      printf "%-36s %8s %8s %8s\n", "libraries by purpose", "Rss", "private", "shared"
      for (i = 1; i <= gcount; ++i) printf "%-36s %8d %8d %8d\n", gorder[i], grss[gorder[i]], gprivate[gorder[i]], gshared[gorder[i]]
      printf "all libraries %d KiB; all %d KiB; without the shared-memory screenfuls %d KiB\n", libs, total, total - screenful
    }' /proc/"$process"/smaps
}

for size in 1920x1080 3840x2160; do
  start_xvfb "$size" || exit 1
  screen_bytes=$(( ${size%x*} * ${size#*x} * 4 ))
  for name in spiegelflug idle penrose; do
    rm -rf "$work/windows"
    write_control_ini "$work/windows" -3
    case "$name" in
      spiegelflug) "$binary" --windows-dir "$work/windows" /s >"$work/log" 2>&1 & ;;
      idle) "$idle" --delay 100000 >"$work/log" 2>&1 & ;;
      *) "$hacks_dir/$name" --window --geometry "$size+0+0" --delay 100000 >"$work/log" 2>&1 & ;;
    esac
    pid=$!
    sleep "$seconds"
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "memory: $name ended early:" >&2
      cat "$work/log" >&2
      exit 1
    fi
    report "$name" "$pid" "$screen_bytes"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
  done
  stop_xvfb
done
# What the dynamic loader spends on the saver's libraries before main.
echo "== the saver's dynamic loading (LD_DEBUG=statistics, $(ldd "$binary" | wc -l) objects)"
LD_DEBUG=statistics "$binary" --help 2>&1 >/dev/null | sed -n 's/^ *[0-9]*: *//p' | grep -E 'total startup time|relocations|objects'
