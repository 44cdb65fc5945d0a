# Shared drawing helpers for the art generator: palette, sprite files, manifest entries and the
# shaded-shape recipe (flat fill, one top-left highlight, one bottom-right shade, ink outline).

INK='#1d1a2b'
OW=4   # outline width in px at 100 px per unit

# Creature
C_FILL='#7bd63a' C_HI='#c4f57a' C_SH='#3f8f2a' C_MOUTH='#e2557a' C_MOUTH_DK='#9c2d4f'
# Lab
L_WALL='#2e3b4e' L_WALL2='#3c4d63' L_PANEL='#56708c' L_PANEL_HI='#7591ad' L_PANEL_SH='#3f566f'
L_FLOOR='#4a4f5c' L_FLOOR_HI='#636a7a' L_FLOOR_SH='#363a45'
L_PIPE='#3aa7a3' L_PIPE_HI='#7fd6cf' L_PIPE_SH='#247370'
L_WARN='#f2c230' L_WARN_HI='#ffe07a' L_WARN_SH='#b88a12'
L_GLOW='#7fe3ff' L_GLOW_DK='#3f9fc4' L_RED='#e04848' L_RED_HI='#ff8a80' L_RED_SH='#9c2b2b'
# Enemies
E_OLIVE='#6b7a3a' E_OLIVE_HI='#8d9c55' E_OLIVE_SH='#4b5727'
E_SKIN='#e8b48a' E_SKIN_HI='#f6d2b3' E_SKIN_SH='#c48a62'
E_STEEL='#9aa6b2' E_STEEL_HI='#d0d8e0' E_STEEL_SH='#6b7682'
E_GUN='#3a3f4a' E_GUN_HI='#5c6370' E_GUN_SH='#262a32'
E_DOG='#8a5a3b' E_DOG_HI='#b07a55' E_DOG_SH='#603c26'
E_GIANT='#8e2f3a' E_GIANT_HI='#b8505a' E_GIANT_SH='#621e27'
E_FAT='#d98b4a' E_FAT_HI='#f0b27a' E_FAT_SH='#a8622c'
# Food and loot
M_MEAT='#d9434f' M_MEAT_HI='#f07a80' M_MEAT_SH='#a02a36' M_FAT='#f5c6b8' M_BONE='#f3ecd8' M_BONE_SH='#cfc4a6'
G_GOLD='#ffcc33' G_GOLD_HI='#fff0a0' G_EDGE='#c98a12'

ART_ROOT=${ART_ROOT:-assets/art}
MANIFEST_TMP=$(mktemp)
CW=0 CH=0 UID_N=0

# sprite NAME FILE W H [PIVOT_X PIVOT_Y] [SPARE] < body
# Writes assets/art/FILE as a WxH SVG around the body read from stdin and records its manifest entry.
sprite() {
  local name=$1 file=$2 w=$3 h=$4 px=${5:-0.5} py=${6:-0.5} spare=${7:-false}
  mkdir -p "$(dirname "$ART_ROOT/$file")"
  {
    printf '<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n' "$w" "$h" "$w" "$h"
    printf '<!-- %s: written by tools/gen_art.sh; edit the generator, not this file -->\n' "$name"
    cat
    printf '</svg>\n'
  } >"$ART_ROOT/$file"
  printf '    "%s": { "svg": "%s", "size": [%d, %d], "ppu": 100, "pivot": [%s, %s], "spare": %s }\n' \
    "$name" "$file" "$w" "$h" "$px" "$py" "$spare" >>"$MANIFEST_TMP"
}

# canvas W H: sets the size the mask helpers cover; call before building a body.
canvas() { CW=$1 CH=$2; UID_N=0; }



# Path builders.
ell() { # cx cy rx ry
  awk -v cx="$1" -v cy="$2" -v rx="$3" -v ry="$4" 'BEGIN{printf "M%g,%g a%g,%g 0 1,0 %g,0 a%g,%g 0 1,0 %g,0 Z", cx-rx, cy, rx, ry, 2*rx, rx, ry, -2*rx}'
}
rrect() { # x y w h r
  awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v r="$5" 'BEGIN{printf "M%g,%g h%g a%g,%g 0 0 1 %g,%g v%g a%g,%g 0 0 1 %g,%g h%g a%g,%g 0 0 1 %g,%g v%g a%g,%g 0 0 1 %g,%g Z", x+r, y, w-2*r, r, r, r, r, h-2*r, r, r, -r, r, -(w-2*r), r, r, -r, -r, -(h-2*r), r, r, r, -r}'
}

# shaded FILL HI SH D [SHADE_PX] [HI_PX] [OUTLINE_PX]
# The shade is the part of the shape not covered by itself moved up-left; the highlight is the rim
# left when it is moved down-right. Works for any closed path, so every object shares one lighting.
shaded() {
  local fill=$1 hi=$2 sh=$3 d=$4 k=${5:-7} h=${6:-4} ow=${7:-$OW} id
  UID_N=$((UID_N + 1)); id="s$UID_N"
  cat <<SVG
<defs><path id="$id" d="$d"/><clipPath id="$id-c"><use href="#$id"/></clipPath><mask id="$id-m" maskUnits="userSpaceOnUse" x="-100" y="-100" width="$((CW + 200))" height="$((CH + 200))"><rect x="-100" y="-100" width="$((CW + 200))" height="$((CH + 200))" fill="#fff"/><use href="#$id" fill="#000" transform="translate($h,$h)"/></mask></defs>
<g clip-path="url(#$id-c)"><use href="#$id" fill="$sh"/><use href="#$id" fill="$fill" transform="translate(-$k,-$k)"/><use href="#$id" fill="$hi" mask="url(#$id-m)"/></g>
SVG
  [ "$ow" != 0 ] && echo "<use href=\"#$id\" fill=\"none\" stroke=\"$INK\" stroke-width=\"$ow\" stroke-linejoin=\"round\"/>"
  return 0
}

# flat FILL D [OUTLINE_PX]: one colour and the outline, for small parts.
flat() {
  local ow=${3:-$OW}
  if [ "$ow" = 0 ]; then echo "<path d=\"$2\" fill=\"$1\"/>"
  else echo "<path d=\"$2\" fill=\"$1\" stroke=\"$INK\" stroke-width=\"$ow\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>"; fi
}

# tube D WIDTH FILL HI SH: a rounded cable, pipe or limb along a path, outlined, lit from the top-left.
tube() {
  local d=$1 w=$2 fill=$3 hi=$4 sh=$5
  cat <<SVG
<path d="$d" fill="none" stroke="$INK" stroke-width="$((w + 2 * OW))" stroke-linecap="round" stroke-linejoin="round"/>
<path d="$d" fill="none" stroke="$sh" stroke-width="$w" stroke-linecap="round" stroke-linejoin="round"/>
<path d="$d" fill="none" stroke="$fill" stroke-width="$((w * 2 / 3))" stroke-linecap="round" stroke-linejoin="round" transform="translate(-$((w / 6)),-$((w / 6)))"/>
<path d="$d" fill="none" stroke="$hi" stroke-width="$((w / 5 > 1 ? w / 5 : 1))" stroke-linecap="round" stroke-linejoin="round" transform="translate(-$((w / 4)),-$((w / 4)))" opacity="0.9"/>
SVG
}

# line D [WIDTH] [COLOUR]: an ink stroke for creases, seams and details.
line() { echo "<path d=\"$1\" fill=\"none\" stroke=\"${3:-$INK}\" stroke-width=\"${2:-3}\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"; }

# glow CX CY R COLOUR [OPACITY]: the one place gradients are allowed.
glow() {
  local id
  UID_N=$((UID_N + 1)); id="s$UID_N"
  cat <<SVG
<defs><radialGradient id="$id-g"><stop offset="0" stop-color="$4" stop-opacity="${5:-0.8}"/><stop offset="1" stop-color="$4" stop-opacity="0"/></radialGradient></defs>
<circle cx="$1" cy="$2" r="$3" fill="url(#$id-g)"/>
SVG
}

write_manifest() { # FILE
  {
    echo '{'
    echo '  "sprites": {'
    LC_ALL=C sort "$MANIFEST_TMP" | sed '$!s/$/,/'
    echo '  }'
    echo '}'
  } >"$1"
}
