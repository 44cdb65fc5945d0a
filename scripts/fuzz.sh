#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer build (the ci-asan preset: clang, address and
# undefined-behaviour sanitizers, every object with the fuzzer's coverage, so the targets link the
# objects its tests use) and runs each on its seed corpus with its dictionary, as many at once as
# there are cores.
#   scripts/fuzz.sh [SECONDS_EACH]   (default 60; scripts/test.sh runs it so)
# New inputs found go to build/fuzz/corpus/NAME, what a target trips on to build/fuzz/crashes/, and
# each target's output to build/fuzz/NAME.log. Every target runs; the script fails if any tripped.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${QV_JOBS:-$(nproc)}
bin=build/ci-asan/fuzz
cmake --preset ci-asan >/dev/null
cmake --build --preset fuzz -j "$jobs"
mkdir -p build/fuzz/crashes

run() {
  local name=$1 dict=()
  mkdir -p "build/fuzz/corpus/$name"
  if [ -f "fuzz/dict/$name.dict" ]; then dict=(-dict="fuzz/dict/$name.dict"); fi
  ASAN_OPTIONS=detect_leaks=0 "$bin/fuzz_$name" "${dict[@]}" -max_total_time="$seconds" \
    -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/crashes/$name-" "build/fuzz/corpus/$name" "fuzz/corpus/$name" \
    >"build/fuzz/$name.log" 2>&1
}

names=(prefs save_string driver scene replay cloud_save)
declare -A pid
status=0
report() {
  local name=$1 log="build/fuzz/$1.log"
  if wait "${pid[$name]}"; then
    echo "== fuzz_$name ($seconds s): nothing found"
  else
    status=1
    echo "== fuzz_$name tripped (the input is in build/fuzz/crashes/):"
    grep -v '^#' "$log" | tail -n 60
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" || true
}
running=()
for name in "${names[@]}"; do
  run "$name" &
  pid[$name]=$!
  running+=("$name")
  if [ "${#running[@]}" -ge "$jobs" ]; then
    report "${running[0]}"
    running=("${running[@]:1}")
  fi
done
for name in "${running[@]}"; do report "$name"; done
exit "$status"
