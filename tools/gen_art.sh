#!/usr/bin/env bash
# Writes the world art (creature, lab, enemies, items, companions) as SVG under assets/art/ and the matching
# manifest data/sprites_world.json. The output is committed; run this again after changing it.
set -euo pipefail
cd "$(dirname "$0")/.."
here=tools/art
# shellcheck source=art/lib.sh
. "$here/lib.sh"
for part in creature lab enemy world skills companions; do
  # shellcheck disable=SC1090
  [ -f "$here/$part.sh" ] && . "$here/$part.sh"
done
# Hand-drawn pictures live in assets/art/drawn/, which this script leaves alone.
rm -rf assets/art/creature assets/art/lab assets/art/enemy assets/art/world assets/art/skills assets/art/companion
gen_creature
declare -F gen_lab >/dev/null && gen_lab
declare -F gen_enemies >/dev/null && gen_enemies
declare -F gen_world >/dev/null && gen_world
declare -F gen_skills >/dev/null && gen_skills
declare -F gen_companions >/dev/null && gen_companions
mkdir -p data
write_manifest data/sprites_world.json
echo "gen_art: $(wc -l <"$MANIFEST_TMP") sprites"; rm -f "$MANIFEST_TMP"
