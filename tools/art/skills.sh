# What the mutation cards grow on the creature, one picture per card level. Carapace, spines and
# syringe share the creature's 160x150 canvas (they sit on the body at 0,0); the rotten-maggot
# stench and the magnet field are centred on the creature.

K_AMBER='#e0a040' K_AMBER_HI='#f6cf7a' K_AMBER_SH='#a8622c' K_CHITIN='#8e4f2a'
K_STINK='#9bbf3a' K_STINK_DK='#5f7f1e' K_MAGGOT='#f3ecd8' K_MAGGOT_SH='#cfc4a6'
K_FIELD='#4fd1e8'

# carapace LEVEL: an amber beetle shell over the back that grows plates, ridges and a gold rim.
carapace_parts() {
  local lv=$1
  local shell="M32,98 C22,62 42,30 78,25 C90,42 92,72 82,102 C64,110 44,108 32,98 Z"
  [ "$lv" -ge 2 ] && shell="M30,100 C18,60 40,24 80,21 C94,40 96,74 84,106 C64,114 42,112 30,100 Z"
  if [ "$lv" -ge 1 ]; then
    # ridge nubs along the top of the shell
    local n
    for n in "40,46 34,34 50,38" "54,32 52,18 66,26" "70,26 74,12 82,24"; do
      set -- $n
      flat "$K_CHITIN" "M${1} L${2} L${3} Z" 3
    done
  fi
  if [ "$lv" -ge 3 ]; then
    flat "$K_CHITIN" "M30,64 L16,58 L30,76 Z" 3
    flat "$K_CHITIN" "M84,40 L98,30 L90,50 Z" 3
  fi
  shaded "$K_AMBER" "$K_AMBER_HI" "$K_AMBER_SH" "$shell" 7 4
  # plate seams
  line "M46,40 C56,58 58,82 52,104" 3
  line "M36,72 C48,70 62,70 84,72" 2.5
  if [ "$lv" -ge 2 ]; then
    line "M66,28 C72,48 72,78 66,106" 2.5
    line "M34,88 C50,90 66,90 82,90" 2.5
  fi
  if [ "$lv" -ge 3 ]; then
    echo "<path d=\"$shell\" fill=\"none\" stroke=\"$G_GOLD\" stroke-width=\"3\" transform=\"translate(1,1)\" opacity=\"0.9\"/>"
  fi
  echo "<ellipse cx=\"52\" cy=\"44\" rx=\"9\" ry=\"4\" fill=\"#ffffff\" opacity=\"0.5\" transform=\"rotate(-35 52 44)\"/>"
}

# spines COUNT LENGTH: bone quills standing out of the back, drawn behind the body.
spines_parts() {
  local count=$1 len=$2
  awk -v n="$count" -v len="$len" -v ink="$INK" -v fill="$M_BONE" -v sh="$M_BONE_SH" 'BEGIN {
    # along the back, from the lower back over the top to just behind the eyes
    a0 = 200; a1 = 290; cx = 86; cy = 76
    for (i = 0; i < n; i++) {
      a = (a0 + (a1 - a0) * (n == 1 ? 0.5 : i / (n - 1))) * 3.14159265 / 180
      dx = cos(a); dy = sin(a)
      bx = cx + dx * 44; by = cy + dy * 44
      px = -dy * 8; py = dx * 8
      tx = cx + dx * (44 + len); ty = cy + dy * (44 + len)
      printf "<path d=\"M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f Z\" fill=\"%s\" stroke=\"%s\" stroke-width=\"3.5\" stroke-linejoin=\"round\"/>\n", bx + px, by + py, tx, ty, bx - px, by - py, fill, ink
      printf "<path d=\"M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f Z\" fill=\"%s\"/>\n", bx, by, tx - dx * 4, ty - dy * 4, bx - px * 0.8, by - py * 0.8, sh
    }
  }'
}

# syringe LEVEL: a syringe stuck in the back, its drug greener, then yellow, then red.
syringe_parts() {
  local lv=$1 drug scale
  case $lv in 0) drug=$C_FILL scale=1 ;; 1) drug=$L_WARN scale=1.1 ;; *) drug=$L_RED scale=1.2 ;; esac
  # drawn along +x with the needle tip at the origin, then turned to point down-right into the body
  echo "<g transform=\"translate(50,56) rotate(225) scale($scale)\">"
  line "M0,0 L18,0" 3 "$E_STEEL_SH"
  line "M2,0 L18,0" 1.5 "$E_STEEL_HI"
  flat "#e8f4f8" "$(rrect 16 -9 40 18 4)" 3.5
  echo "<rect x=\"19\" y=\"-6\" width=\"$((14 + lv * 6))\" height=\"12\" rx=\"2\" fill=\"$drug\"/>"
  line "M28,-9 L28,-4 M38,-9 L38,-4 M48,-9 L48,-4" 2
  flat "$E_STEEL" "$(rrect 55 -14 5 28 2)" 3
  flat "$E_STEEL" "$(rrect 60 -3 13 6 2)" 3
  flat "$E_STEEL" "$(rrect 72 -11 5 22 2)" 3
  echo "</g>"
}

# maggot X Y ANGLE: one small grub crawling on the stench.
maggot() {
  echo "<g transform=\"translate($1,$2) rotate($3)\">"
  shaded "$K_MAGGOT" "#ffffff" "$K_MAGGOT_SH" "$(ell 0 0 13 7)" 3 2 3
  line "M-5,-6 L-5,6 M1,-7 L1,7 M7,-6 L7,6" 1.5
  echo "<circle cx=\"-9\" cy=\"-1\" r=\"1.8\" fill=\"$INK\"/></g>"
}

# rotten_maggot LEVEL: the stinking cloud of an invincible spell, busier with each level.
rotten_maggot_parts() {
  local lv=$1
  echo "<path d=\"M120,20 C170,18 216,56 218,112 C220,170 176,214 120,216 C62,218 20,176 22,118 C24,60 68,22 120,20 Z\" fill=\"$K_STINK\" opacity=\"0.28\"/>"
  echo "<path d=\"M120,20 C170,18 216,56 218,112 C220,170 176,214 120,216 C62,218 20,176 22,118 C24,60 68,22 120,20 Z\" fill=\"none\" stroke=\"$K_STINK_DK\" stroke-width=\"4\" stroke-dasharray=\"18 10\" opacity=\"0.85\"/>"
  # stench lines rising over the head
  line "M92,30 C84,20 100,14 92,4" 4 "$K_STINK_DK"
  line "M122,26 C114,16 130,10 122,0" 4 "$K_STINK_DK"
  [ "$lv" -ge 1 ] && line "M152,32 C144,22 160,16 152,6" 4 "$K_STINK_DK"
  maggot 38 120 -80
  maggot 200 136 95
  [ "$lv" -ge 1 ] && maggot 84 206 10
  [ "$lv" -ge 2 ] && maggot 170 196 -20 && maggot 52 64 -50
  return 0
}

# magnet_field RADIUS_PX RINGS: the pull of the magnet, as wide as its trigger.
magnet_field_parts() {
  local r=$1 rings=$2 c=$(($1 + 6)) i
  echo "<circle cx=\"$c\" cy=\"$c\" r=\"$r\" fill=\"$K_FIELD\" opacity=\"0.08\"/>"
  for ((i = 0; i < rings; i++)); do
    local rr=$((r - i * 26))
    echo "<circle cx=\"$c\" cy=\"$c\" r=\"$rr\" fill=\"none\" stroke=\"$INK\" stroke-width=\"7\" stroke-dasharray=\"22 14\" opacity=\"0.45\"/>"
    echo "<circle cx=\"$c\" cy=\"$c\" r=\"$rr\" fill=\"none\" stroke=\"$K_FIELD\" stroke-width=\"4\" stroke-dasharray=\"22 14\" opacity=\"0.8\"/>"
  done
}

gen_skills() {
  local lv
  canvas 160 150
  for lv in 0 1 2 3; do
    carapace_parts $lv | sprite "skill_carapace_$lv" "skills/skill_carapace_$lv.svg" 160 150
  done
  spines_parts 4 28 | sprite skill_hedgehog_0 skills/skill_hedgehog_0.svg 160 150
  spines_parts 6 32 | sprite skill_hedgehog_1 skills/skill_hedgehog_1.svg 160 150
  spines_parts 8 36 | sprite skill_hedgehog_2 skills/skill_hedgehog_2.svg 160 150
  for lv in 0 1 2; do
    syringe_parts $lv | sprite "skill_syringe_$lv" "skills/skill_syringe_$lv.svg" 160 150
  done
  canvas 240 240
  for lv in 0 1 2; do
    rotten_maggot_parts $lv | sprite "skill_rotten_maggot_$lv" "skills/skill_rotten_maggot_$lv.svg" 240 240
  done
  # radii 1.5, 2.4 and 3.2 units at 100 px per unit
  local radii=(150 240 320)
  for lv in 0 1 2; do
    local r=${radii[$lv]} size=$((radii[lv] * 2 + 12))
    canvas $size $size
    magnet_field_parts "$r" $((lv + 1)) | sprite "skill_magnet_$lv" "skills/skill_magnet_$lv.svg" $size $size
  done
}
