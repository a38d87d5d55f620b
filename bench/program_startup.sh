#!/usr/bin/env bash
# Times the program from the start of its process to the first show of its main window, and to
# the end of the start's open (the library read, the courseware page made with its list), in a
# program folder with COUNT courseware in 20 libraries (each argument a count; 1000 when none is
# given): with the index Stavik.dat present and without it (removed before the start), beside a
# minimal Qt Widgets program. The starts are run interleaved, RUNS rounds (3 by default); each
# line gives min / median / max in ms and the ratio of the medians to the minimal window's show.
# Reports, asserts nothing.
# Needs a built tree: build/program/tellimor_probe, build/bench/bench_minimal_window, build/demo.
# PROBE and APP may name another probe binary and library folder (an older build, to compare).
set -euo pipefail
cd "$(dirname "$0")/.."
b=build
probe=${PROBE:-$b/program/tellimor_probe}
libs=${APP:-$b/app}
runs=${RUNS:-3}
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000)
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ms() { echo "scale=1; ($2 - $1) / 1000000" | bc; }
# A program folder with $2 courseware in 20 libraries (the rest of the division in the last).
make_folder() {
  local dir=$1 count=$2 l c n
  mkdir -p "$dir"
  cp "$probe" "$dir/Tellimor"
  for f in "$libs"/*.so; do ln -s "$(readlink -f "$f")" "$dir/"; done
  ln -s "$(readlink -f "$libs/images")" "$dir/images"
  for l in $(seq 1 20); do
    mkdir -p "$dir/Courseware/Lib$l"
    n=$((count / 20))
    [ "$l" -lt 20 ] || n=$((count - 19 * (count / 20)))
    for c in $(seq 1 "$n"); do
      for e in mt1 mn1; do cp "$b/demo/Welcome.$e" "$dir/Courseware/Lib$l/cw$c.$e"; done
    done
  done
}
# Answers: the exit question is accepted; the time of the first show goes to the report.
one() {
  local dir=$1
  rm -f "$dir/report"
  local t0; t0=$(date +%s%N)
  TELLIMOR_PROBE_ANSWERS=D1 TELLIMOR_PROBE_REPORT="$dir/report" TELLIMOR_PROBE_PRINT_SHOWN=1 \
    "$dir/Tellimor" >"$dir/out" 2>/dev/null
  echo "$(ms "$t0" "$(grep '^shown' "$dir/out" | cut -d' ' -f2)") $(ms "$t0" "$(grep '^ready' "$dir/out" | cut -d' ' -f2)")"
}
minimal() {
  local t0 out; t0=$(date +%s%N)
  out=$("$b/bench/bench_minimal_window" 2>/dev/null)
  ms "$t0" "$(echo "$out" | cut -d' ' -f2)"
}
stats() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "%s / %s / %s", v[1], v[int((NR+1)/2)], v[NR]}'; }
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
for n in "${counts[@]}"; do
  make_folder "$top/$n" "$n"
  one "$top/$n" >/dev/null  # writes the index and warms the file cache
  test -f "$top/$n/Courseware/Stavik.dat" || echo "$n: no Stavik.dat written"
done
declare -A with without withReady withoutReady
window=()
for i in $(seq 1 "$runs"); do
  for n in "${counts[@]}"; do
    read -r s r < <(one "$top/$n")
    with[$n]+="$s " withReady[$n]+="$r "
    cp "$top/$n/Courseware/Stavik.dat" "$top/$n/Stavik.kept"
    rm -f "$top/$n/Courseware/Stavik.dat"
    read -r s r < <(one "$top/$n")
    without[$n]+="$s " withoutReady[$n]+="$r "
    mv "$top/$n/Stavik.kept" "$top/$n/Courseware/Stavik.dat"
  done
  window+=("$(minimal)")
done
mw=$(median "${window[@]}")
line() {
  # shellcheck disable=SC2206
  local v=($3)
  printf '%6s courseware, %-28s %s ms  (%sx)\n' "$1" "$2:" "$(stats "${v[@]}")" \
    "$(echo "scale=2; $(median "${v[@]}") / $mw" | bc)"
}
for n in "${counts[@]}"; do
  line "$n" "with index, shown" "${with[$n]}"
  line "$n" "without index, shown" "${without[$n]}"
  line "$n" "with index, page ready" "${withReady[$n]}"
  line "$n" "without index, page ready" "${withoutReady[$n]}"
done
echo "minimal Qt window:   $(stats "${window[@]}") ms"
