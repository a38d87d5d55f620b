#!/bin/sh
# Runs a QtTest program with its arguments. When it passed but skipped some functions, a line
# says so that ctest shows the run as skipped (by its exit code alone it counts as passed); a
# failed run stays failed.
out=$(mktemp) || exit 1
"$@" >"$out" 2>&1
rc=$?
cat "$out"
if [ "$rc" -eq 0 ] && grep -q '^SKIP   : ' "$out"; then
  echo "qttest-run: some functions skipped, the others passed"
fi
rm -f "$out"
exit "$rc"
