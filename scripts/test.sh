#!/usr/bin/env bash
# Builds the release build (GCC, warnings are errors) and the sanitizer build and runs the whole suite
# in both, then runs each fuzzer for QV_FUZZ_SECONDS (default 60; 0 leaves the fuzzers out). The
# fuzzers are built in the sanitizer build (clang, every object with the fuzzer's coverage), so they
# cost only their own six files. Clang's warnings there are shown, not fatal: the release build
# holds the code to GCC's, and a warning only clang gives must not stop the suite. Where emscripten is installed (scripts/setup-debian.sh --web), the browser
# build is made too and checked against the release build (the web.browser_build test; skipped
# without it). Each step says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
begin=$(date +%s)
step_start=$begin
step() {
  local now
  now=$(date +%s)
  if [ -n "${step_name:-}" ]; then echo "== $step_name took $((now - step_start)) s"; fi
  step_name=$1
  step_start=$now
  [ -z "$step_name" ] || echo "== $step_name"
}
step format
bash scripts/check-format.sh
for preset in ci ci-asan; do
  step "$preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = ci ] && command -v emcc >/dev/null; then
    step web
    QV_NATIVE_BUILD=build/ci bash scripts/build-web.sh
  fi
  step "$preset suite"
  ctest --preset "$preset" -j "$jobs"
done
fuzz_seconds=${QV_FUZZ_SECONDS:-60}
if [ "$fuzz_seconds" != 0 ]; then
  step fuzz
  bash scripts/fuzz.sh "$fuzz_seconds"
fi
step ""
echo "== all steps took $(($(date +%s) - begin)) s"
