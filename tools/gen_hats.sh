#!/usr/bin/env bash
# Writes the 75 hat pictures as SVG under assets/art/hats/ and their manifest data/sprites_hats.json.
# The output is committed; run this again after changing tools/art/hats.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck shell=bash source=art/lib.sh
. tools/art/lib.sh
# shellcheck source=art/hats.sh
. tools/art/hats.sh
rm -rf assets/art/hats
gen_hats
write_manifest data/sprites_hats.json
echo "gen_hats: $(wc -l <"$MANIFEST_TMP") sprites"; rm -f "$MANIFEST_TMP"
