#!/usr/bin/env bash
# Installs what is missing, builds Tellimor and runs every test; then runs the tests of the
# libraries that read outside files once more under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
jobs=$(nproc)

cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

sanitized=(test_xmlstore test_scriba test_cwsetting test_cwvobsub test_cwvobsub_norvel test_norvel test_norvel_edit
           test_vobsub test_vobsub_dvd test_vobsub_corpus)
cmake -S . -B build-asan "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELLIMOR_SANITIZE=ON -DTELLIMOR_BENCH=OFF
cmake --build build-asan -j"$jobs" --target "${sanitized[@]}"
pattern="^($(IFS='|'; echo "${sanitized[*]}"))\\."
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j"$jobs" -R "$pattern")
