#!/usr/bin/env bash
# Renders the lobby's panels headless in the four languages: tools/menus_screenshots.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/menus-screenshots}")
bin=${QV_BIN:-build/release/quorvid}
mkdir -p "$out"
for lang in eng kor rom chs; do
  # A home of its own: the profile in its default place, the panel's folder line read from "~".
  home=$(mktemp -d)
  # The panel's sign-in line names "Player" whoever renders the screenshots.
  mkdir -p "$home/.local/share/quorvid"
  echo '{"playerName": "Player"}' >"$home/.local/share/quorvid/settings.json"
  script=$(mktemp)
  sed "s|OUT/|$out/|g; s|LANG|$lang|g" tools/menus_screenshots.qvs >"$script"
  env -u XDG_DATA_HOME HOME="$home" USER=Player \
    "$bin" --headless --seed 3 --size 1280x720 --data data --language "$lang" --script "$script" >/dev/null
  rm -rf "$home" "$script"
done
echo "screenshots in $out"
