#!/usr/bin/env bash
# Installs what is missing, builds Tellimor and runs every test (the replay of the kept fuzz
# inputs of the XML store also under valgrind's memcheck); then runs every test once more under
# AddressSanitizer and UBSan, the widget tests offscreen (the picture programs left out); that
# build runs beside the main tests. Each step's time is printed as it ends and once more, all
# together, at the end (also when a step fails).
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
# the cache settings run.sh shares
. scripts/ccache-env.sh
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

# The sanitizer pass: the whole tree again under AddressSanitizer and UBSan, and every test runs
# in it, the widget tests (ctest label "gui") offscreen as in the main pass; a test added later
# joins without an edit here. Left out: the programs that only make pictures under Xvfb (their
# targets are not built there) and the memcheck test of the main pass (not made in this build).
# Its build runs beside the main tests, most of whose time is waiting (sound at its own pace, a
# child, a held call), in its own process group, which the exit ends; its output follows theirs.
# The tools that run during that build (the icon renderer over Qt) are not under test: no leak check.
san_log=$PWD/build/sanitizer-build.log
san_status=$PWD/build/sanitizer-build.status
san_group=$PWD/build/sanitizer-build.group
rm -f "$san_status" "$san_group"
setsid -w bash -c '
  echo $$ > "$1"
  start=$SECONDS rc=0
  cmake -S . -B build-asan "${@:4}" -DTELLIMOR_SANITIZE=ON -DTELLIMOR_BENCH=OFF &&
    ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j"$3" || rc=$?
  echo "$rc $((SECONDS - start))" > "$2"
' sanitizer-build "$san_group" "$san_status" "$jobs" "${gen[@]}" "${opts[@]}" > "$san_log" 2>&1 &
san_pid=$!
# at the exit: ends what is left of the sanitizer build, then prints the times
end_run() {
  if [ -s "$san_group" ]; then kill -- -"$(cat "$san_group")" 2>/dev/null || true; fi
  print_times
}
trap end_run EXIT

rc=0
rm -f build/ctest-junit.xml
timed "main tests" ctest --test-dir build --output-on-failure -j"$jobs" --output-junit "$PWD/build/ctest-junit.xml" || rc=$?
skips build "main tests" || rc=$?
[ "$rc" -eq 0 ] || exit "$rc"
times+=("main pass: $((SECONDS - pass_start)) s")
echo "== ${times[-1]}"

pass_start=$SECONDS
wait "$san_pid" || true
cat "$san_log"
read -r san_rc san_s < "$san_status" || { san_rc=1; san_s=?; }
times+=("sanitizer configure and build (beside the main tests): $san_s s$([ "$san_rc" -eq 0 ] || echo " (failed, exit $san_rc)")")
echo "== ${times[-1]}"
[ "$san_rc" -eq 0 ] || exit "$san_rc"
rm -f build-asan/ctest-junit.xml
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  timed "sanitizer tests" ctest --test-dir build-asan --output-on-failure -j"$jobs" \
  -E '(_screenshots?|^test_study_frames_e2e)$' --output-junit "$PWD/build-asan/ctest-junit.xml" || rc=$?
echo "== widget tests run in the sanitizer pass:"
ctest --test-dir build-asan -N -L gui -E '(_screenshots?|^test_study_frames_e2e)$' | sed -n 's/^ *Test *#[0-9]*: /==   /p'
skips build-asan "sanitizer tests" --sanitizer || rc=$?
[ "$rc" -eq 0 ] || exit "$rc"
times+=("sanitizer pass (after the main pass): $((SECONDS - pass_start)) s")
echo "== ${times[-1]}"
