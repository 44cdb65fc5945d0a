# The companions the cards bring: fired spines, third-eye bolts, scarabs and parasites, the tongue,
# orbiting teratomas and spines, the horn, the mother maggot, and the two allies (overseer and
# infestor). What grows on the creature itself (carapace, back spines, syringe, stench, magnet
# field) is drawn in skills.sh. All of it is the creature's side: living,
# fleshy and bright, facing right, so it never reads as an enemy.

# Palette of the creature's side.
K_BONE='#f3ecd8' K_BONE_HI='#ffffff' K_BONE_SH='#cfc4a6'
K_EVO='#a25cf0' K_EVO_HI='#d2a8ff' K_EVO_SH='#6b34b0'
K_BEETLE='#2bb3a0' K_BEETLE_HI='#8ef0dc' K_BEETLE_SH='#17766a'
K_PARA='#c0508a' K_PARA_HI='#f08cc0' K_PARA_SH='#842c5c'
K_FLESH='#e7a0a0' K_FLESH_HI='#fbd0c8' K_FLESH_SH='#b66a6e'
K_GRUB='#f0e2bf' K_GRUB_HI='#fff8e4' K_GRUB_SH='#c9b27e'
K_LASER='#ff4d6d'

# A spine pointing right along the canvas' middle: base at x0, tip at x1, half thickness t.
spine_shape() { # x0 x1 cy t
  echo "M$1,$(($3 - $4)) Q$(( ($1 + $2) / 2 )),$(($3 - $4 / 2)) $2,$3 Q$(( ($1 + $2) / 2 )),$(($3 + $4 / 2)) $1,$(($3 + $4)) Q$(($1 - $4)),$3 $1,$(($3 - $4)) Z"
}

fired_spine() {
  shaded "$K_BONE" "$K_BONE_HI" "$K_BONE_SH" "$(spine_shape 10 56 10 7)" 3 2 3
  flat "$C_FILL" "$(ell 9 10 5 6)" 2.5
}

eye_bolt() {
  glow 40 17 17 "$K_EVO_HI" 0.7
  flat "$K_EVO" "M6,17 Q20,6 46,10 Q64,17 46,24 Q20,28 6,17 Z" 3
  flat "#ffffff" "$(ell 46 17 9 6)" 2.5
  echo "<circle cx=\"49\" cy=\"17\" r=\"4\" fill=\"$INK\"/><circle cx=\"50\" cy=\"15\" r=\"1.5\" fill=\"#ffffff\"/>"
}

eye_glow() { glow 40 40 38 "$K_EVO_HI" 0.65; }

scarab() { # STEP: 0 or 1, which pair of legs is forward
  local f=$1 a=8 b=-8
  [ "$f" = 1 ] && a=-8 b=8
  # legs under the shell
  line "M30,20 l$a,-14 M46,20 l$b,-14 M38,20 l0,-14 M30,50 l$b,14 M46,50 l$a,14 M38,50 l0,14" 5
  shaded "$K_BEETLE" "$K_BEETLE_HI" "$K_BEETLE_SH" "$(ell 36 35 24 18)" 5 3
  line "M14,35 H58" 2.5
  flat "$E_GUN" "$(ell 60 35 9 10)" 3
  line "M66,29 q6,-6 2,-12 M66,41 q6,6 2,12" 3
  echo "<circle cx=\"63\" cy=\"31\" r=\"2.5\" fill=\"#ffffff\"/><circle cx=\"63\" cy=\"39\" r=\"2.5\" fill=\"#ffffff\"/>"
  echo "<ellipse cx=\"28\" cy=\"27\" rx=\"8\" ry=\"4\" fill=\"#ffffff\" opacity=\"0.5\"/>"
}

parasite() {
  tube "M8,25 C16,14 24,36 34,25" 8 "$K_PARA" "$K_PARA_HI" "$K_PARA_SH"
  shaded "$K_PARA" "$K_PARA_HI" "$K_PARA_SH" "M30,25 C30,12 46,8 56,14 C66,20 66,30 56,36 C46,42 30,38 30,25 Z" 4 3
  # a round sucker mouth with teeth, facing right
  flat "$C_MOUTH_DK" "$(ell 58 25 6 8)" 2.5
  flat "#ffffff" "M55,19 l3,3 l3,-3 M55,31 l3,-3 l3,3" 1.5
  echo "<circle cx=\"44\" cy=\"19\" r=\"3\" fill=\"$INK\"/><circle cx=\"45\" cy=\"18\" r=\"1\" fill=\"#ffffff\"/>"
  line "M38,34 q4,3 8,0" 2 "$K_PARA_SH"
}


horn() { # SIZE: the horn's height in px; the base sits at the bottom centre
  local h=$1 w=$(( $1 / 3 + 6 )) cx=45
  shaded "$K_BONE" "$K_BONE_HI" "$K_BONE_SH" "M$((cx - w / 2)),86 Q$((cx - w / 3)),$((86 - h / 2)) $cx,$((86 - h)) Q$((cx + w / 3)),$((86 - h / 2)) $((cx + w / 2)),86 Z" 4 3
  local i; for ((i = 1; i < 4; i++)); do
    line "M$((cx - w / 2 + i * w / 10)),$((86 - i * h / 5)) L$((cx + w / 2 - i * w / 10)),$((86 - i * h / 5 - 6))" 2 "$K_BONE_SH"
  done
  glow $cx $((86 - h)) 10 "#ffffff" 0.6
}

tongue() {
  shaded "$C_MOUTH" "#f48aa6" "$C_MOUTH_DK" "M0,10 C40,6 100,8 126,6 C138,6 140,30 126,30 C100,28 40,30 0,26 Z" 4 3
  line "M8,18 C44,17 90,19 120,18" 2.5 "$C_MOUTH_DK"
  flat "$C_MOUTH_DK" "M130,8 Q122,18 130,28 Q138,18 130,8 Z" 0
}





teratoma() {
  shaded "$K_FLESH" "$K_FLESH_HI" "$K_FLESH_SH" "M10,38 C8,18 26,6 40,8 C58,8 66,24 62,40 C58,58 42,64 30,62 C18,60 12,52 10,38 Z" 6 4
  flat "#ffffff" "$(ell 40 30 10 11)" 3
  echo "<circle cx=\"43\" cy=\"31\" r=\"5\" fill=\"$INK\"/><circle cx=\"45\" cy=\"29\" r=\"1.8\" fill=\"#ffffff\"/>"
  flat "#ffffff" "M20,48 l4,6 l4,-6 l4,6 l4,-6" 2
  echo "<circle cx=\"22\" cy=\"24\" r=\"3\" fill=\"$K_FLESH_SH\"/><circle cx=\"54\" cy=\"50\" r=\"2.5\" fill=\"$K_FLESH_SH\"/>"
  line "M14,30 q-6,-4 -8,2 M60,20 q6,-4 8,2" 2.5
}

orbit_spine() {
  shaded "$K_BONE" "$K_BONE_HI" "$K_BONE_SH" "$(spine_shape 16 76 15 10)" 4 3
  flat "$C_FILL" "$(ell 16 15 10 11)" 3
  echo "<circle cx=\"13\" cy=\"12\" r=\"3\" fill=\"$C_HI\"/>"
}

mother_maggot() { # CHOMP: 0 jaws half open, 1 jaws wide
  local c=$1 i x r
  # segments from the tail (left) to the head (right)
  for ((i = 0; i < 6; i++)); do
    x=$((70 + i * 48)); r=$((70 + i * 14))
    [ $r -gt 150 ] && r=150
    shaded "$K_GRUB" "$K_GRUB_HI" "$K_GRUB_SH" "$(ell $x 240 $((r * 3 / 4)) $r)" 10 6
  done
  # head with a round maw of teeth
  shaded "$K_GRUB" "$K_GRUB_HI" "$K_GRUB_SH" "$(ell 390 230 108 150)" 12 7
  local open=$((60 + c * 40))
  flat "$C_MOUTH_DK" "$(ell 440 240 $((open * 2 / 3)) $open)" 5
  flat "$C_MOUTH" "$(ell 452 250 $((open / 3)) $((open / 2)))" 0
  for ((i = 0; i < 7; i++)); do
    read -r x1 y1 x2 y2 x3 y3 < <(awk -v i=$i -v o=$open 'BEGIN{a=-1.35+i*0.45; rx=o*2/3; printf "%.0f %.0f %.0f %.0f %.0f %.0f\n", 440+rx*cos(a-0.16), 240+o*sin(a-0.16), 440+0.6*rx*cos(a), 240+0.6*o*sin(a), 440+rx*cos(a+0.16), 240+o*sin(a+0.16)}')
    flat "#ffffff" "M$x1,$y1 L$x2,$y2 L$x3,$y3 Z" 2.5
  done
  # small mean eyes above the maw
  flat "$E_GIANT" "$(ell 372 118 16 12) $(ell 416 112 12 10)" 3
  echo "<circle cx=\"376\" cy=\"118\" r=\"5\" fill=\"$INK\"/><circle cx=\"418\" cy=\"112\" r=\"4\" fill=\"$INK\"/>"
  # slime drips and creases
  for ((i = 0; i < 5; i++)); do line "M$((110 + i * 50)),$((150 + i * 3)) q8,16 0,30" 3 "$K_GRUB_SH"; done
  flat "$C_FILL" "M420,346 q8,26 -4,34 q-10,-10 4,-34 Z M470,330 q6,18 -3,24 q-8,-8 3,-24 Z" 2.5
}

slime_drop() { flat "$C_HI" "M16,2 Q30,20 16,30 Q2,20 16,2 Z" 2.5; }

overseer() { # FIRE: 0 resting eye, 1 eye wide and glowing
  local f=$1 i
  # dangling tentacles
  for ((i = 0; i < 4; i++)); do
    tube "M$((38 + i * 18)),96 C$((30 + i * 18)),112 $((46 + i * 18)),118 $((36 + i * 18)),128" 7 "$K_EVO" "$K_EVO_HI" "$K_EVO_SH"
  done
  [ "$f" = 1 ] && glow 78 62 62 "$K_LASER" 0.5
  shaded "$K_EVO" "$K_EVO_HI" "$K_EVO_SH" "$(ell 64 62 52 44)" 8 5
  # the eye looks right, where the beam goes
  local rx=$((26 + f * 4)) ry=$((20 + f * 8))
  flat "#ffffff" "$(ell 80 60 $rx $ry)" 3.5
  if [ "$f" = 1 ]; then
    echo "<circle cx=\"90\" cy=\"60\" r=\"13\" fill=\"$K_LASER\" stroke=\"$INK\" stroke-width=\"3\"/><circle cx=\"92\" cy=\"60\" r=\"5\" fill=\"#ffffff\"/>"
  else
    echo "<circle cx=\"90\" cy=\"60\" r=\"11\" fill=\"$E_GIANT\" stroke=\"$INK\" stroke-width=\"3\"/><circle cx=\"92\" cy=\"60\" r=\"5\" fill=\"$INK\"/>"
    line "M52,46 Q80,34 106,46" 4
  fi
  echo "<circle cx=\"96\" cy=\"54\" r=\"3\" fill=\"#ffffff\"/>"
  echo "<ellipse cx=\"36\" cy=\"40\" rx=\"10\" ry=\"5\" fill=\"#ffffff\" opacity=\"0.45\" transform=\"rotate(-30 36 40)\"/>"
}

laser() { # H: beam height in px
  local h=$1 w=1234
  glow 6 $((h / 2)) $((h / 2 + 6)) "$K_LASER" 0.9
  echo "<rect x=\"0\" y=\"0\" width=\"$w\" height=\"$h\" rx=\"$((h / 2))\" fill=\"$K_LASER\" opacity=\"0.55\"/>"
  echo "<rect x=\"0\" y=\"$((h / 6))\" width=\"$w\" height=\"$((h * 2 / 3))\" rx=\"$((h / 3))\" fill=\"$K_LASER\"/>"
  echo "<rect x=\"0\" y=\"$((h * 3 / 8))\" width=\"$w\" height=\"$((h / 4 > 2 ? h / 4 : 2))\" rx=\"$((h / 8))\" fill=\"#ffffff\"/>"
}

infestor() { # RELEASE: 0 pores shut, 1 the big pore open with a parasite peeking out
  local r=$1 i
  shaded "$K_PARA_SH" "$K_PARA" "#5a1c3e" "M20,70 C14,34 40,12 66,14 C96,14 116,38 112,70 C108,100 88,116 64,116 C40,116 24,100 20,70 Z" 8 5
  for ((i = 0; i < 5; i++)); do
    read -r x y < <(awk -v i=$i 'BEGIN{a=-2.2+i*0.9; printf "%.0f %.0f\n", 64+40*cos(a), 66+36*sin(a)}')
    flat "$K_PARA" "$(ell "$x" "$y" 7 6)" 2.5
    echo "<circle cx=\"$x\" cy=\"$y\" r=\"2.5\" fill=\"$INK\"/>"
  done
  local o=$((10 + r * 8))
  flat "$C_MOUTH_DK" "$(ell 92 70 $((o / 2 + 6)) $o)" 3.5
  if [ "$r" = 1 ]; then
    flat "$C_HI" "$(ell 100 70 10 8)" 2.5
    echo "<circle cx=\"104\" cy=\"67\" r=\"2\" fill=\"$INK\"/>"
  fi
  # two small eyes and wisps of spores
  flat "#ffffff" "$(ell 58 50 9 10) $(ell 78 46 7 8)" 3
  echo "<circle cx=\"61\" cy=\"51\" r=\"4\" fill=\"$INK\"/><circle cx=\"80\" cy=\"47\" r=\"3\" fill=\"$INK\"/>"
  echo "<circle cx=\"30\" cy=\"20\" r=\"4\" fill=\"$C_HI\" opacity=\"0.7\"/><circle cx=\"112\" cy=\"26\" r=\"3\" fill=\"$C_HI\" opacity=\"0.7\"/>"
}

gen_companions() {
  local d=companion l
  canvas 64 20; fired_spine | sprite companion_spine $d/companion_spine.svg 64 20
  canvas 70 34; eye_bolt | sprite companion_eye_bolt $d/companion_eye_bolt.svg 70 34
  canvas 80 80; eye_glow | sprite fx_eye_glow $d/fx_eye_glow.svg 80 80
  canvas 76 70
  scarab 0 | sprite companion_scarab $d/companion_scarab.svg 76 70
  scarab 1 | sprite companion_scarab_step $d/companion_scarab_step.svg 76 70
  canvas 70 50; parasite | sprite companion_parasite $d/companion_parasite.svg 70 50
  canvas 90 90
  horn 40 | sprite companion_horn_0 $d/companion_horn_0.svg 90 90 0.5 0.05
  horn 56 | sprite companion_horn_1 $d/companion_horn_1.svg 90 90 0.5 0.05
  horn 76 | sprite companion_horn_2 $d/companion_horn_2.svg 90 90 0.5 0.05
  canvas 140 36; tongue | sprite companion_tongue $d/companion_tongue.svg 140 36 0 0.5
  canvas 72 70; teratoma | sprite companion_teratoma $d/companion_teratoma.svg 72 70
  canvas 90 30; orbit_spine | sprite companion_orbit_spine $d/companion_orbit_spine.svg 90 30
  canvas 560 480
  mother_maggot 0 | sprite summon_mother_maggot $d/summon_mother_maggot.svg 560 480
  mother_maggot 1 | sprite summon_mother_maggot_chomp $d/summon_mother_maggot_chomp.svg 560 480
  canvas 32 32; slime_drop | sprite fx_slime_drop $d/fx_slime_drop.svg 32 32
  canvas 130 130
  overseer 0 | sprite ally_overseer_idle $d/ally_overseer_idle.svg 130 130
  overseer 1 | sprite ally_overseer_fire $d/ally_overseer_fire.svg 130 130
  canvas 1234 27; laser 27 | sprite ally_laser_0 $d/ally_laser_0.svg 1234 27
  canvas 1234 60; laser 60 | sprite ally_laser_1 $d/ally_laser_1.svg 1234 60
  canvas 1234 110; laser 110 | sprite ally_laser_2 $d/ally_laser_2.svg 1234 110
  canvas 130 130
  infestor 0 | sprite ally_infestor_idle $d/ally_infestor_idle.svg 130 130
  infestor 1 | sprite ally_infestor_release $d/ally_infestor_release.svg 130 130
}
