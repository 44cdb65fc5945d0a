#!/usr/bin/env bash
# Renders the display-name prompt and the settings panel's name and services rows headless in the
# four languages: tools/name_screenshots.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/name-screenshots}")
bin=${QV_BIN:-build/release/quorvid}
mkdir -p "$out"
declare -A names=([eng]="Zoë Ann Smith" [kor]="김민준" [rom]="Ștefan Țurcanu" [chs]="王小明")
for lang in eng kor rom chs; do
  # A home of its own, whose account's name the prompt offers: "Ann Smith" whoever renders.
  home=$(mktemp -d)
  mkdir -p "$home/.local/share/quorvid"
  echo '{"playerName": "Ann Smith"}' >"$home/.local/share/quorvid/settings.json"
  script=$(mktemp)
  sed "s|OUT/|$out/|g; s|LANG|$lang|g; s|NAME|${names[$lang]}|g" tools/name_screenshots.qvs >"$script"
  env -u XDG_DATA_HOME HOME="$home" USER=Player \
    "$bin" --headless --seed 3 --size 1280x720 --data data --language "$lang" --ask-name --script "$script" >/dev/null
  rm -rf "$home" "$script"
done
echo "screenshots in $out"
