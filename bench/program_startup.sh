#!/usr/bin/env bash
# Times the program from the start of its process to the first show of its main window, in a
# program folder with 1,000 courseware in 20 libraries: the first start (no index yet) and the
# following ones (index present), beside a minimal Qt Widgets program. Reports, asserts nothing.
# Needs a built tree: build/program/tellimor_probe, build/bench/bench_minimal_window, build/demo.
set -euo pipefail
cd "$(dirname "$0")/.."
b=build
runs=${RUNS:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$b/program/tellimor_probe" "$dir/Tellimor"
for f in "$b"/app/*.so; do ln -s "$(readlink -f "$f")" "$dir/"; done
ln -s "$(readlink -f "$b/app/images")" "$dir/images"
for l in $(seq 1 20); do
  mkdir -p "$dir/Courseware/Lib$l"
  for c in $(seq 1 50); do
    for e in mt1 mn1; do cp "$b/demo/Welcome.$e" "$dir/Courseware/Lib$l/cw$c.$e"; done
  done
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Answers: the exit question is accepted; the time of the first show goes to the report.
ms() { echo "scale=1; ($2 - $1) / 1000000" | bc; }
one() {
  rm -f "$dir/report"
  local t0; t0=$(date +%s%N)
  TELLIMOR_PROBE_ANSWERS=D1 TELLIMOR_PROBE_REPORT="$dir/report" TELLIMOR_PROBE_PRINT_SHOWN=1 \
    "$dir/Tellimor" >"$dir/out" 2>/dev/null
  ms "$t0" "$(grep '^shown' "$dir/out" | cut -d' ' -f2)"
}
echo "first start, no Stavik.dat: $(one) ms"
test -f "$dir/Courseware/Stavik.dat" && echo "Stavik.dat written"
for i in $(seq 1 "$runs"); do echo "start with index: $(one) ms"; done
for i in $(seq 1 "$runs"); do
  t0=$(date +%s%N)
  out=$("$b/bench/bench_minimal_window" 2>/dev/null)
  echo "minimal Qt window: $(ms "$t0" "$(echo "$out" | cut -d' ' -f2)") ms"
done
