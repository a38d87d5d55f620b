#!/usr/bin/env bash
# Runs fuzz targets of a clang build (-DTELLIMOR_FUZZ=ON) from their seed corpora, a few at a
# time, and reports the executions of each. New inputs go to a work folder; a crash leaves its
# input there as crash-*; keep it under fuzz/crashers/<corpus>/ so that the replay test runs it.
#   fuzz/run-fuzzers.sh BUILD_DIR SECONDS PARALLEL TARGET...   (target names without fuzz_)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 seconds=$2 parallel=$3
shift 3
work=${FUZZ_WORK:-/tmp/tellimor-fuzz}
mkdir -p "$work"

corpus_of() {
  case $1 in
    xmlstore_load) echo xmlstore ;;
    scriba_loader) echo scriba ;;
    *) echo "$1" ;;
  esac
}

run_one() {
  local t=$1 c
  c=$(corpus_of "$t")
  mkdir -p "$work/$t"
  "$build/fuzz/fuzz_$t" "$work/$t" "$here/corpus/$c" -max_total_time="$seconds" -timeout=30 \
    -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$work/$t-" > "$work/$t.log" 2>&1
  echo "$t: exit $?, $(grep -m1 'stat::number_of_executed_units' "$work/$t.log" || echo 'no stats')"
}

running=0
for t in "$@"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
