#!/bin/sh
# Lays out every interface and effect picture on one contact sheet so the set can be judged together.
# Usage: tools/ui_preview.sh OUT.png [WIDTH] [GLOB...]   (globs relative to assets/art, default ui/*.svg fx/*.svg)
# UI_PREVIEW_TILE=N caps the tile size (default 360) for a smaller sheet.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: ui_preview.sh OUT.png [WIDTH] [GLOB...]}
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
width=${2:-1920}
if [ $# -ge 2 ]; then shift 2; else shift $#; fi
[ $# -eq 0 ] && set -- 'ui/*.svg' 'fx/*.svg'
maxtile=${UI_PREVIEW_TILE:-360}
pad=14
label=30
# The sheet must sit beside the pictures: the rasteriser only loads images from its own folder down.
sheet="$root/assets/art/.preview-$$.svg"
body=$(mktemp "${TMPDIR:-/tmp}/uibody.XXXXXX")
trap 'rm -f "$sheet" "$body"' EXIT
x=$pad; y=$pad; rowh=0
cd "$root/assets/art"
for pattern in "$@"; do
  for f in $pattern; do
    [ -f "$f" ] || continue
    # Intrinsic size from the root element's width and height attributes.
    w=$(sed -n 's/.*<svg[^>]* width="\([0-9.]*\)".*/\1/p' "$f" | head -n1)
    h=$(sed -n 's/.*<svg[^>]* height="\([0-9.]*\)".*/\1/p' "$f" | head -n1)
    w=${w%.*}; h=${h%.*}
    tw=$w; th=$h
    if [ "$tw" -gt "$maxtile" ] || [ "$th" -gt "$maxtile" ]; then
      if [ "$tw" -ge "$th" ]; then th=$((th * maxtile / tw)); tw=$maxtile
      else tw=$((tw * maxtile / th)); th=$maxtile; fi
    fi
    name=$(basename "$f" .svg)
    cell=$tw
    text=$(( ${#name} * 6 ))   # about 6 px per character at the label size
    [ "$text" -gt "$cell" ] && cell=$text
    if [ $((x + cell)) -gt $((width - pad)) ]; then x=$pad; y=$((y + rowh + label + pad)); rowh=0; fi
    printf '<rect x="%d" y="%d" width="%d" height="%d" fill="#3a4060" opacity="0.35"/>\n' "$x" "$y" "$tw" "$th" >>"$body"
    printf '<image href="%s" x="%d" y="%d" width="%d" height="%d"/>\n' "$f" "$x" "$y" "$tw" "$th" >>"$body"
    printf '<text x="%d" y="%d" font-family="DejaVu Sans" font-size="10" fill="#dfe3f0">%s</text>\n' "$x" "$((y + th + 12))" "$name" >>"$body"
    printf '<text x="%d" y="%d" font-family="DejaVu Sans" font-size="10" fill="#8a93b0">%sx%s</text>\n' "$x" "$((y + th + 24))" "$w" "$h" >>"$body"
    x=$((x + cell + pad))
    [ "$th" -gt "$rowh" ] && rowh=$th
  done
done
height=$((y + rowh + label + pad))
{
  printf '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n' "$width" "$height"
  printf '<rect width="100%%" height="100%%" fill="#171a26"/>\n'
  cat "$body"
  printf '</svg>\n'
} >"$sheet"
rsvg-convert -o "$out" "$sheet"
