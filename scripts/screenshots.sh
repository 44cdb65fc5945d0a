#!/usr/bin/env bash
# Renders the README screenshots headless (no display needed): scripts/screenshots.sh [WxH] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-1280x720}
out=$(realpath -m "${2:-docs/screenshots}")
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
save=$(mktemp -d)
script=$(mktemp)
trap 'rm -rf "$save" "$script"' EXIT
mkdir -p "$out"
sed "s|OUT/|$out/|g" scripts/screenshots.qvs >"$script"
build/release/quorvid --headless --seed 1 --language eng --size "$size" --save-dir "$save" --script "$script"
mv "$out/death.png" "$out/death-zoom.png"
echo "screenshots in $out"
