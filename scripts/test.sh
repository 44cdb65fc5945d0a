#!/usr/bin/env bash
# Builds the release and the sanitizer builds with warnings as errors and runs the whole suite in both,
# then, with QV_FUZZ_SECONDS=N (N > 0), a run of N seconds of each fuzzer (off by default until its
# CI time is measured).
# Where emscripten is installed (scripts/setup-debian.sh --web), the browser build is made too and
# checked against the release build (the web.browser_build test; skipped without it).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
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
fuzz_seconds=${QV_FUZZ_SECONDS:-0}
if [ "$fuzz_seconds" != 0 ]; then
  echo "== fuzz"
  bash scripts/fuzz.sh "$fuzz_seconds"
fi
