#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset, clang) and runs each on its seed corpus.
#   scripts/fuzz.sh [SECONDS_EACH]   (default 60; CI runs it through scripts/test.sh)
# New inputs found go to build/fuzz/corpus/NAME, crashes to build/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
mkdir -p build/fuzz/crashes
for name in prefs save_string driver scene; do
  echo "== fuzz_$name ($seconds s)"
  mkdir -p "build/fuzz/corpus/$name"
  ASAN_OPTIONS=detect_leaks=0 "build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$name-" \
    "build/fuzz/corpus/$name" "fuzz/corpus/$name" 2>&1 | tail -n 12
done
