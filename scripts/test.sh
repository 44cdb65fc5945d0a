#!/usr/bin/env bash
# Builds the release and the sanitizer builds with warnings as errors and runs the whole suite in both,
# then builds the fuzzers and runs each for QV_FUZZ_SECONDS (default 60; 0 leaves the fuzzers out).
# Where emscripten is installed (scripts/setup-debian.sh --web), the browser build is made too and
# checked against the release build (the web.browser_build test; skipped without it).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
echo "== format"
bash scripts/check-format.sh
for preset in ci ci-asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = ci ] && command -v emcc >/dev/null; then
    echo "== web"
    start=$(date +%s)
    QV_NATIVE_BUILD=build/ci bash scripts/build-web.sh
    echo "== web build took $(($(date +%s) - start)) s"
  fi
  ctest --preset "$preset" -j "$jobs"
done
fuzz_seconds=${QV_FUZZ_SECONDS:-60}
if [ "$fuzz_seconds" != 0 ]; then
  echo "== fuzz"
  start=$(date +%s)
  bash scripts/fuzz.sh "$fuzz_seconds"
  echo "== fuzz build and runs took $(($(date +%s) - start)) s"
fi
