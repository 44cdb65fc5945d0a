#!/usr/bin/env bash
# Renders the supply depot, a sponsor break, the interstitial and the settings row headless in
# the four languages: tools/ads_screenshots.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshots/ads}")
bin=${QV_BIN:-build/release/quorvid}
mkdir -p "$out"
names=(eng kor rom chs)
for lang in 0 1 2 3; do
  save=$(mktemp -d)
  script=$(mktemp)
  sed "s|OUT/|$out/|g; s|LANG|$lang|g" tools/ads_screenshots.qvs >"$script"
  "$bin" --headless --seed 3 --size 1280x720 --data data --save-dir "$save" --script "$script"
  rm -rf "$save" "$script"
  (cd "$out" && for f in *-"$lang".png; do mv "$f" "${f%-"$lang".png}-${names[$lang]}.png"; done)
done
echo "screenshots in $out"
