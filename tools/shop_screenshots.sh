#!/usr/bin/env bash
# Renders the shop's screenshots headless in English and Chinese: tools/shop_screenshots.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots/shop}")
bin=${QV_BIN:-build/release/quorvid}
mkdir -p "$out"
for lang in 0 3; do
  save=$(mktemp -d)
  script=$(mktemp)
  sed "s|OUT/|$out/|g; s|LANG|$lang|g" tools/shop_screenshots.qvs >"$script"
  "$bin" --headless --seed 3 --size 1280x720 --data data --save-dir "$save" --script "$script"
  rm -rf "$save" "$script"
done
cd "$out" && for f in *-0.png; do mv "$f" "${f%-0.png}-eng.png"; done && for f in *-3.png; do mv "$f" "${f%-3.png}-chs.png"; done
echo "screenshots in $out"
