#!/usr/bin/env bash
# Pictures of a first start on a 1600 x 1000 screen under Xvfb, in a fresh program folder that
# holds only the demo courseware: build/screenshots/first_start.png (the window as it opens) and
# first_start_courseware.png (its courseware page); then the window is moved and resized, and
# second_start.png shows where the next start puts it. Needs a built tree: build/program/
# tellimor_probe, build/app/*.so and build/demo.
set -euo pipefail
cd "$(dirname "$0")/../.."
b=${BUILD:-build}
out="$(pwd)/$b/screenshots"
mkdir -p "$out"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$b/program/tellimor_probe" "$dir/Tellimor"
for f in "$b"/app/*.so; do ln -s "$(readlink -f "$f")" "$dir/"; done
ln -s "$(readlink -f "$b/app/images")" "$dir/images"
mkdir -p "$dir/Courseware/Demo"
cp "$b"/demo/Welcome.* "$dir/Courseware/Demo/"
run() {
  xvfb-run -a -s "-screen 0 1600x1000x24" env -u QT_QPA_PLATFORM TELLIMOR_PROBE_ANSWERS=D1 \
    TELLIMOR_PROBE_REPORT="$dir/report" TELLIMOR_PROBE_STATE=1 TELLIMOR_PROBE_CLOSE_MS=1500 "$@" \
    "$dir/Tellimor" >/dev/null 2>&1
}
run env TELLIMOR_PROBE_SCREENSHOT="$out/first_start" TELLIMOR_PROBE_PLACE=100,80,900,560
run env TELLIMOR_PROBE_SCREENSHOT="$out/second_start"
cat "$dir/report"
