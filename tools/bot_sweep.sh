#!/bin/bash
# Difficulty check: the bot plays one run on a fresh profile for each seed 1..N and the run's
# distance is printed, then the median, the lowest and the highest.
#   tools/bot_sweep.sh [N] [program] [data dir]
set -euo pipefail
runs=${1:-21}
program=${2:-build/debug/quorvid}
data=${3:-data}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for seed in $(seq 1 "$runs"); do
    mkdir -p "$work/$seed"
    "$program" --headless --bot --runs 1 --seed "$seed" --data "$data" --save-dir "$work/$seed" \
        --stats "$work/$seed.json" >/dev/null 2>&1 || true
    line=$(head -n 1 "$work/$seed.json" 2>/dev/null || echo '{}')
    distance=$(sed -n 's/.*"distance":\([0-9.]*\).*/\1/p' <<<"$line")
    ended=$(sed -n 's/.*"ended":"\([^"]*\)".*/\1/p' <<<"$line")
    printf 'seed %d: %.0f m (%s)\n' "$seed" "${distance:-0}" "${ended:-no result}"
    echo "${distance:-0}" >>"$work/all"
done
sort -n "$work/all" | awk '{d[NR] = $1} END {printf "median %.0f m, lowest %.0f m, highest %.0f m over %d runs\n", d[int((NR + 1) / 2)], d[1], d[NR], NR}'
