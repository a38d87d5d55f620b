#!/usr/bin/env bash
# Installs what is missing, builds Tellimor and runs every test (the replay of the kept fuzz
# inputs of the XML store also under valgrind's memcheck); then runs every non-widget test once
# more under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
jobs=$(nproc)

cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

# The sanitizer pass: the whole tree again under AddressSanitizer and UBSan, and every test but
# the widget tests (ctest label "gui", which tellimor_qttest gives) runs in it; a test added
# later joins without an edit here. The memcheck test of the main pass is not made in this build.
cmake -S . -B build-asan "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELLIMOR_SANITIZE=ON -DTELLIMOR_BENCH=OFF
# tools that run during the build (the icon renderer over Qt) are not under test: no leak check
ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j"$jobs" -LE gui)
