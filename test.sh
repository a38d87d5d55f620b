#!/usr/bin/env bash
# Installs what is missing, builds Tellimor and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
jobs=$(nproc)
cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
cd build
ctest --output-on-failure -j"$jobs"
