#!/usr/bin/env bash
# Renders the daily run's screenshots in the four languages into docs/screenshots/daily/:
# tools/daily_screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=$(realpath -m docs/screenshots/daily)
mkdir -p "$out"
for lang in eng kor rom chs; do
  save=$(mktemp -d)
  script=$(mktemp)
  sed -e "s|OUT/|$out/|g" -e "s|LANG|$lang|g" tools/daily_screenshots.qvs >"$script"
  "$build/quorvid" --headless --seed 1 --language "$lang" --no-ads --save-dir "$save" \
    --script "$script" >/dev/null
  rm -rf "$save" "$script"
done
echo "screenshots in $out"
