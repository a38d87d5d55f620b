#!/usr/bin/env bash
# Installs what is missing, builds Tellimor and runs every test (the replay of the kept fuzz
# inputs of the XML store also under valgrind's memcheck); then runs every test once more under
# AddressSanitizer and UBSan, the widget tests offscreen (the picture programs left out). Each step's time is printed as it ends and once more,
# all together, at the end (also when a step fails).
set -euo pipefail
cd "$(dirname "$0")"

times=()
run_start=$SECONDS
print_times() {
  echo "== times:"
  local t
  for t in "${times[@]}"; do echo "==   $t"; done
  echo "==   all: $((SECONDS - run_start)) s"
}
trap print_times EXIT
# timed LABEL COMMAND...: runs the command and notes its elapsed seconds under LABEL
timed() {
  local label=$1 start=$SECONDS rc=0
  shift
  "$@" || rc=$?
  times+=("$label: $((SECONDS - start)) s$([ "$rc" -eq 0 ] || echo " (failed, exit $rc)")")
  echo "== ${times[-1]}"
  return "$rc"
}

timed "install" ./scripts/install-deps.sh
# ccache (the build uses it when installed): paths under this tree are hashed relative to the
# build folder and the working folder is left out of the hash, so a clone in another folder
# reuses what this one compiled; the sloppiness keeps the precompiled headers cacheable.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
# CI (TELLIMOR_CI=1, set by .ci/run) builds in a fresh folder that nobody rebuilds: unity builds and
# line tables only, test programs at -Og. A developer's tree keeps one object per source, full
# debug information and one level for all.
ci=OFF
[ "${TELLIMOR_CI:-0}" = 1 ] && ci=ON
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELLIMOR_UNITY=$ci -DTELLIMOR_LINE_TABLES=$ci -DTELLIMOR_LIGHT_TESTS=$ci)
jobs=$(nproc)
# skips BUILD LABEL [--sanitizer]: lists what the ctest run in BUILD skipped and why; on CI a skip
# that .ci/expected-skips.txt does not expect on this machine fails the run.
skips() {
  local strict=()
  [ "$ci" = ON ] && strict=(--strict)
  python3 scripts/check-skips.py "$1/ctest-junit.xml" --expected .ci/expected-skips.txt \
    --label "$2" "${strict[@]}" "${@:3}"
}

pass_start=$SECONDS
timed "main configure" cmake -S . -B build "${gen[@]}" "${opts[@]}"
timed "main build" cmake --build build -j"$jobs"
rc=0
rm -f build/ctest-junit.xml
timed "main tests" ctest --test-dir build --output-on-failure -j"$jobs" --output-junit "$PWD/build/ctest-junit.xml" || rc=$?
skips build "main tests" || rc=$?
[ "$rc" -eq 0 ] || exit "$rc"
times+=("main pass: $((SECONDS - pass_start)) s")
echo "== ${times[-1]}"

# The sanitizer pass: the whole tree again under AddressSanitizer and UBSan, and every test runs
# in it, the widget tests (ctest label "gui") offscreen as in the main pass; a test added later
# joins without an edit here. Left out: the programs that only make pictures under Xvfb (their
# targets are not built there) and the memcheck test of the main pass (not made in this build).
pass_start=$SECONDS
timed "sanitizer configure" cmake -S . -B build-asan "${gen[@]}" "${opts[@]}" \
  -DTELLIMOR_SANITIZE=ON -DTELLIMOR_BENCH=OFF
# tools that run during the build (the icon renderer over Qt) are not under test: no leak check
ASAN_OPTIONS=detect_leaks=0 timed "sanitizer build" cmake --build build-asan -j"$jobs"
rm -f build-asan/ctest-junit.xml
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  timed "sanitizer tests" ctest --test-dir build-asan --output-on-failure -j"$jobs" \
  -E '(_screenshots?|^test_study_frames_e2e)$' --output-junit "$PWD/build-asan/ctest-junit.xml" || rc=$?
echo "== widget tests run in the sanitizer pass:"
ctest --test-dir build-asan -N -L gui -E '(_screenshots?|^test_study_frames_e2e)$' | sed -n 's/^ *Test *#[0-9]*: /==   /p'
skips build-asan "sanitizer tests" --sanitizer || rc=$?
[ "$rc" -eq 0 ] || exit "$rc"
times+=("sanitizer pass: $((SECONDS - pass_start)) s")
echo "== ${times[-1]}"
