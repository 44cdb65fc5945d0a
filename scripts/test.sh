#!/usr/bin/env bash
# Builds the release and the sanitizer builds with warnings as errors and runs the whole suite in both.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
for preset in ci ci-asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
