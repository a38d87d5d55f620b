#!/usr/bin/env bash
# Runs fuzz targets of a clang build (-DTELLIMOR_FUZZ=ON) from their seed corpora, a few at a
# time, and reports the executions of each. New inputs go to a work folder; a crash leaves its
# input there as crash-*; keep it under fuzz/crashers/<corpus>/ so that the replay test runs it.
#   fuzz/run-fuzzers.sh BUILD_DIR SECONDS PARALLEL TARGET...   (target names without fuzz_)
# FUZZ_FLAGS adds libFuzzer flags (e.g. -print_coverage=1).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 seconds=$2 parallel=$3
shift 3
work=${FUZZ_WORK:-/tmp/tellimor-fuzz}
# The loaders allocate and free buffers of some 64 KB to a few MB per input: with ASan's 256 MB
# quarantine every one of them is fresh memory (page faults, zero fill, unmapping), which was
# most of the time of the slow targets. A freed block is still held back for 8 MB of later
# allocations, many inputs' worth for the small ones.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=8:malloc_context_size=10}
mkdir -p "$work"

corpus_of() {
  case $1 in
    xmlstore_load) echo xmlstore ;;
    scriba_loader) echo scriba ;;
    vobsub_pair) echo vobsub ;;
    *) echo "$1" ;;
  esac
}

# XML targets: inputs may grow to 1 MB, and a seed nested 100,000 deep (300 KB) is made here
# rather than kept in git.
is_xml() {
  case $1 in
    xmlstore_load|norvel_mt1|norvel_mn1|norvel_mh1|norvel_learning_save|norvel_history_merge|settings_file|stavik_index|\
    pellory)
      return 0 ;;
    *) return 1 ;;
  esac
}

nested() {  # nested LEVELS: LEVELS opened <a> elements, none closed
  yes '<a>' | head -n "$1" | tr -d '\n'
}

deep_seeds() {  # deep_seeds TARGET FOLDER
  local t=$1 d=$2
  mkdir -p "$d"
  case $t in
    pellory)
      { cat "$here/corpus/pellory/text-4.mf2"; printf -- '--mha--\n<?xml version="1.0" ?>\n<Tellimor>'
        nested 100000; } > "$d/deep.mf2mha" ;;
    norvel_learning_save)  # its plan and learning bytes, then the history
      { printf '\000\023<?xml version="1.0" encoding="UTF-8"?>\r\n<Tellimor>'; nested 100000; } > "$d/deep.bin" ;;
    norvel_history_merge)  # its plan, no levels, then the history
      { printf '\000\000<?xml version="1.0" encoding="UTF-8"?>\r\n<Tellimor>'; nested 100000; } > "$d/deep.bin" ;;
    *)
      { printf '<?xml version="1.0" encoding="UTF-8"?>\r\n<Tellimor>'; nested 100000; } > "$d/deep.xml" ;;
  esac
}

run_one() {
  local t=$1 c extra=()
  c=$(corpus_of "$t")
  mkdir -p "$work/$t"
  if is_xml "$t"; then
    deep_seeds "$t" "$work/$t-deep"
    extra=("$work/$t-deep" -max_len=1048576)
  fi
  "$build/fuzz/fuzz_$t" "$work/$t" "$here/corpus/$c" "${extra[@]}" -max_total_time="$seconds" -timeout=30 \
    -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 ${FUZZ_FLAGS:-} \
    -artifact_prefix="$work/$t-" > "$work/$t.log" 2>&1
  echo "$t: exit $?, $(grep -m1 'stat::number_of_executed_units' "$work/$t.log" || echo 'no stats'),"\
    "$(grep -m1 'stat::average_exec_per_sec' "$work/$t.log" || true)"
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
