#!/usr/bin/env bash
# Installs what is missing, builds the program folder (the program, its libraries and images) and
# the demo courseware, but no tests, fuzz targets or benchmarks (./test.sh builds those), puts the
# demo courseware into a program folder that holds none yet, and starts the program with this
# script's arguments.
set -euo pipefail
cd "$(dirname "$0")"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Start Tellimor under Xvfb: xvfb-run -a build/app/Tellimor"
  exit 1
fi
./scripts/install-deps.sh
# the cache settings test.sh shares
. scripts/ccache-env.sh
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target tellimor_program
app=build/app
if [ -d build/demo ] && ! find "$app/Courseware" -name '*.mt1' -print -quit 2>/dev/null | grep -q .; then
  mkdir -p "$app/Courseware/Demo"
  cp build/demo/* "$app/Courseware/Demo/"
fi
exec "$app/Tellimor" "$@"
