#!/usr/bin/env bash
# Times the program from the start of its process to the first show of its main window, in a
# program folder with 1,000 courseware in 20 libraries: with the index Stavik.dat present and
# without it (removed before the start), beside a minimal Qt Widgets program. The three are run
# interleaved, RUNS rounds (3 by default); each line gives min / median / max in ms and the
# ratio of the medians to the minimal window. Reports, asserts nothing.
# Needs a built tree: build/program/tellimor_probe, build/bench/bench_minimal_window, build/demo.
# PROBE and APP may name another probe binary and library folder (an older build, to compare).
set -euo pipefail
cd "$(dirname "$0")/.."
b=build
probe=${PROBE:-$b/program/tellimor_probe}
libs=${APP:-$b/app}
runs=${RUNS:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$probe" "$dir/Tellimor"
for f in "$libs"/*.so; do ln -s "$(readlink -f "$f")" "$dir/"; done
ln -s "$(readlink -f "$libs/images")" "$dir/images"
for l in $(seq 1 20); do
  mkdir -p "$dir/Courseware/Lib$l"
  for c in $(seq 1 50); do
    for e in mt1 mn1; do cp "$b/demo/Welcome.$e" "$dir/Courseware/Lib$l/cw$c.$e"; done
  done
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ms() { echo "scale=1; ($2 - $1) / 1000000" | bc; }
# Answers: the exit question is accepted; the time of the first show goes to the report.
one() {
  rm -f "$dir/report"
  local t0; t0=$(date +%s%N)
  TELLIMOR_PROBE_ANSWERS=D1 TELLIMOR_PROBE_REPORT="$dir/report" TELLIMOR_PROBE_PRINT_SHOWN=1 \
    "$dir/Tellimor" >"$dir/out" 2>/dev/null
  ms "$t0" "$(grep '^shown' "$dir/out" | cut -d' ' -f2)"
}
minimal() {
  local t0 out; t0=$(date +%s%N)
  out=$("$b/bench/bench_minimal_window" 2>/dev/null)
  ms "$t0" "$(echo "$out" | cut -d' ' -f2)"
}
one >/dev/null  # writes the index and warms the file cache
test -f "$dir/Courseware/Stavik.dat" && echo "Stavik.dat written"
with=() without=() window=()
for i in $(seq 1 "$runs"); do
  with+=("$(one)")
  rm -f "$dir/Courseware/Stavik.dat"
  without+=("$(one)")
  window+=("$(minimal)")
done
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "%s / %s / %s", v[1], v[int((NR+1)/2)], v[NR]}'; }
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
mw=$(median "${window[@]}")
echo "start with index:    $(stats "${with[@]}") ms  ($(echo "scale=2; $(median "${with[@]}") / $mw" | bc)x)"
echo "start without index: $(stats "${without[@]}") ms  ($(echo "scale=2; $(median "${without[@]}") / $mw" | bc)x)"
echo "minimal Qt window:   $(stats "${window[@]}") ms"
