# Things that fly, roll and lie in the corridor: rockets, the tank and its missile, the hazards,
# the enemy bullets, coins, meat and the found box. Everything that moves points left.

rocket() { # BODY BODY_HI BODY_SH FIN: a rocket flying left, nose at x=10
  tube "M170,40 L200,40" 10 "$L_WARN" "$L_WARN_HI" "$L_WARN_SH"
  glow 196 40 30 "$L_WARN" 0.6
  flat "$L_RED" "M176,30 Q204,40 176,50 Q188,40 176,30 Z" 0
  shaded "$4" "$L_RED_HI" "$L_RED_SH" "M140,22 L176,6 L172,30 Z" 4 3
  shaded "$4" "$L_RED_HI" "$L_RED_SH" "M140,58 L176,74 L172,50 Z" 4 3
  shaded "$1" "$2" "$3" "M10,40 C22,22 46,20 64,22 H166 Q174,22 174,30 V50 Q174,58 166,58 H64 C46,60 22,58 10,40 Z" 6 4
  stripes 78 22 26 36 8
  echo "<circle cx=\"50\" cy=\"38\" r=\"7\" fill=\"$L_GLOW\" stroke=\"$INK\" stroke-width=\"3\"/>"
  line "M120,30 H150 M120,48 H150" 2.5 "$3"
}

tank_body() {
  shaded "$E_OLIVE" "$E_OLIVE_HI" "$E_OLIVE_SH" "M110,70 Q120,40 160,38 H210 Q240,40 244,70 Z" 8 4
  tube "M120,56 H22" 14 "$E_GUN" "$E_GUN_HI" "$E_GUN_SH"
  flat "$E_GUN_SH" "$(rrect 10 46 22 20 4)" 3
  echo "<rect x=\"6\" y=\"52\" width=\"8\" height=\"8\" fill=\"$INK\"/>"
  shaded "$E_OLIVE" "$E_OLIVE_HI" "$E_OLIVE_SH" "M40,124 L56,74 H268 L284,124 Z" 10 5
  stripes 150 84 80 16 10
  flat "$L_GLOW" "$(rrect 164 48 30 12 4)" 3
  # tracks with wheels
  shaded "$E_GUN" "$E_GUN_HI" "$E_GUN_SH" "M40,124 H284 Q300,124 300,142 Q300,160 284,160 H40 Q24,160 24,142 Q24,124 40,124 Z" 5 3
  local i; for ((i = 0; i < 7; i++)); do
    flat "$E_STEEL" "$(ell $((52 + i * 37)) 142 13 13)" 3
    echo "<circle cx=\"$((52 + i * 37))\" cy=\"142\" r=\"4\" fill=\"$E_STEEL_SH\"/>"
  done
  echo "<circle cx=\"230\" cy=\"30\" r=\"0\"/>"
  lamp 226 36
}

missile() {
  glow 96 20 22 "$L_WARN" 0.6
  flat "$L_WARN" "M84,14 Q110,20 84,26 Q92,20 84,14 Z" 0
  shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "M8,20 Q14,8 30,8 H82 V32 H30 Q14,32 8,20 Z" 4 3
  flat "$L_RED" "M8,20 Q14,8 26,8 V32 Q14,32 8,20 Z" 3
  flat "$E_GUN" "M70,8 L86,0 V14 Z M70,32 L86,40 V26 Z" 2.5
}

wire() { # a live cable hanging from the ceiling rail, with sparks at its frayed end
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect 20 4 80 22 6)" 4 3
  tube "M60,24 C40,90 84,150 56,210 C44,240 64,262 60,280" 12 "$E_GUN" "$E_GUN_HI" "$E_GUN_SH"
  stripes 48 30 24 26 6
  glow 60 290 48 "$L_GLOW" 0.75
  line "M60,282 L44,300 L56,304 L38,326 M60,282 L80,302 L70,306 L88,322 M60,284 L62,312 L52,318 L60,338" 5 "$INK"
  line "M60,282 L44,300 L56,304 L38,326 M60,282 L80,302 L70,306 L88,322 M60,284 L62,312 L52,318 L60,338" 2.5 "#ffffff"
  echo "<circle cx=\"60\" cy=\"284\" r=\"7\" fill=\"#ffffff\" stroke=\"$L_GLOW\" stroke-width=\"3\"/>"
  line "M36,250 l-10,-4 M86,254 l10,-6 M30,280 l-12,2 M92,282 l12,0" 3 "$L_GLOW"
}

spikeball() {
  local i a x1 y1 x2 y2 x3 y3 d=""
  for ((i = 0; i < 12; i++)); do
    # twelve cones around a 40 px core; angles in steps of 30 degrees
    read -r x1 y1 x2 y2 x3 y3 < <(awk -v i=$i 'BEGIN{a=i*3.14159/6; b=0.28; printf "%.1f %.1f %.1f %.1f %.1f %.1f\n", 70+36*cos(a-b), 70+36*sin(a-b), 70+66*cos(a), 70+66*sin(a), 70+36*cos(a+b), 70+36*sin(a+b)}')
    d+="M$x1,$y1 L$x2,$y2 L$x3,$y3 Z "
  done
  shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "$d" 3 2
  shaded "$E_GUN" "$E_GUN_HI" "$E_GUN_SH" "$(ell 70 70 40 40)" 8 4
  glow 70 70 22 "$L_RED" 0.8
  flat "$L_RED" "$(ell 70 70 10 10)" 3
  echo "<circle cx=\"66\" cy=\"66\" r=\"3\" fill=\"#ffffff\"/>"
}

coin() {
  shaded "$G_GOLD" "$G_GOLD_HI" "$G_EDGE" "$(ell 32 32 27 27)" 5 3
  echo "<circle cx=\"32\" cy=\"32\" r=\"18\" fill=\"none\" stroke=\"$G_EDGE\" stroke-width=\"3\"/>"
  # a little creature face stamped on the coin
  flat "$G_EDGE" "M22,36 C20,24 28,20 34,20 C42,20 46,28 44,36 C42,44 24,44 22,36 Z" 0
  echo "<circle cx=\"34\" cy=\"30\" r=\"2.5\" fill=\"$G_GOLD_HI\"/><circle cx=\"40\" cy=\"31\" r=\"2\" fill=\"$G_GOLD_HI\"/>"
  echo "<path d=\"M16,22 Q22,12 32,12\" stroke=\"#ffffff\" stroke-width=\"4\" fill=\"none\" stroke-linecap=\"round\" opacity=\"0.8\"/>"
}

bullet_plain() {
  shaded "$G_GOLD" "$G_GOLD_HI" "$G_EDGE" "M4,12 Q6,4 16,4 H34 V20 H16 Q6,20 4,12 Z" 3 2 3
  flat "$E_STEEL_SH" "$(rrect 30 4 10 16 2)" 3
  line "M40,12 H52" 4 "$E_STEEL"
}

bullet_guided() {
  glow 24 18 20 "$L_RED" 0.8
  shaded "$L_RED" "$L_RED_HI" "$L_RED_SH" "M6,18 Q10,8 22,8 H34 V28 H22 Q10,28 6,18 Z" 3 2 3
  flat "$E_GUN" "M30,8 L42,2 V14 Z M30,28 L42,34 V22 Z" 2.5
  echo "<circle cx=\"18\" cy=\"16\" r=\"3\" fill=\"#ffffff\"/>"
}

meat_small() { # KIND
  case $1 in
    chop) shaded "$M_MEAT" "$M_MEAT_HI" "$M_MEAT_SH" "M10,38 C6,20 22,8 40,12 C56,14 60,30 54,42 C48,54 16,54 10,38 Z" 5 3
          flat "$M_FAT" "M14,40 C22,50 44,50 52,40" 0; line "M14,40 C22,50 44,50 52,40" 3
          flat "$M_BONE" "$(ell 34 30 7 7)" 3 ;;
    drum) tube "M40,24 L56,40" 8 "$M_BONE" "#ffffff" "$M_BONE_SH"
          flat "$M_BONE" "$(ell 58 42 6 6)" 3; flat "$M_BONE" "$(ell 54 46 6 6)" 3
          shaded "$M_MEAT" "$M_MEAT_HI" "$M_MEAT_SH" "M8,22 C8,8 28,4 38,14 C46,22 44,34 34,36 C20,40 8,36 8,22 Z" 5 3 ;;
    cube) shaded "$M_MEAT" "$M_MEAT_HI" "$M_MEAT_SH" "$(rrect 10 12 44 38 8)" 5 3
          line "M16,24 Q32,18 48,26 M16,38 Q32,32 48,40" 3 "$M_FAT" ;;
    sausage) tube "M12,40 Q32,14 54,24" 18 "$M_MEAT" "$M_MEAT_HI" "$M_MEAT_SH"
          line "M26,26 l4,6 M38,20 l3,7" 2.5 "$M_FAT" ;;
  esac
}

meat_big() { # KIND
  case $1 in
    ham) tube "M82,30 L104,14" 10 "$M_BONE" "#ffffff" "$M_BONE_SH"
         flat "$M_BONE" "$(ell 106 10 8 8)" 3; flat "$M_BONE" "$(ell 110 18 8 8)" 3
         shaded "$M_MEAT" "$M_MEAT_HI" "$M_MEAT_SH" "M12,58 C4,30 30,10 58,14 C84,18 96,40 88,62 C80,84 22,86 12,58 Z" 8 4
         flat "$M_FAT" "M20,62 C30,76 70,78 84,62 C76,84 26,84 20,62 Z" 3
         line "M36,40 Q50,34 64,42" 3 "$M_MEAT_SH" ;;
    steak) shaded "$M_MEAT" "$M_MEAT_HI" "$M_MEAT_SH" "M14,40 C10,20 40,8 66,14 C96,20 110,36 104,56 C98,78 60,84 38,74 C20,66 16,56 14,40 Z" 8 4
           flat "$M_FAT" "M14,40 C16,56 22,66 38,74" 0; line "M14,40 C16,56 22,66 38,74 C60,84 98,78 104,56" 6 "$M_FAT"
           flat "$M_BONE" "M56,34 Q70,28 80,38 Q70,48 56,34 Z" 3 ;;
    ribs) shaded "$M_MEAT" "$M_MEAT_HI" "$M_MEAT_SH" "M12,44 C10,24 34,14 60,16 C88,18 108,30 106,52 C104,72 70,78 44,74 C24,70 14,62 12,44 Z" 8 4
          local i; for ((i = 0; i < 4; i++)); do
            tube "M$((30 + i * 20)),24 V$((68 - (i % 2) * 4))" 6 "$M_BONE" "#ffffff" "$M_BONE_SH"
          done
          flat "$M_BONE" "$(ell 112 44 7 7)" 3 ;;
  esac
}

found_box() { # a steel supply crate with a glowing lock and a question mark
  glow 60 56 58 "$L_GLOW" 0.35
  shaded "#a8763e" "#d09a5c" "#7a5228" "$(rrect 10 30 100 74 8)" 7 4
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect 6 18 108 26 6)" 5 3
  flat "$E_STEEL" "$(rrect 20 30 10 74 2)" 3; flat "$E_STEEL" "$(rrect 90 30 10 74 2)" 3
  flat "$L_GLOW" "$(rrect 44 52 32 36 6)" 3
  line "M53,63 Q53,56 60,56 Q67,56 67,63 Q67,68 60,70 V74 M60,80 V81" 4
  echo "<circle cx=\"60\" cy=\"12\" r=\"0\"/>"
  shaded "$G_GOLD" "$G_GOLD_HI" "$G_EDGE" "$(rrect 50 12 20 14 4)" 3 2 3
}

gen_world() {
  canvas 210 80
  rocket "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "$L_RED" | sprite enemy_rocket_steel enemy/world/enemy_rocket_steel.svg 210 80
  rocket "$E_OLIVE" "$E_OLIVE_HI" "$E_OLIVE_SH" "$L_WARN" | sprite enemy_rocket_olive enemy/world/enemy_rocket_olive.svg 210 80
  rocket "$L_RED" "$L_RED_HI" "$L_RED_SH" "$E_GUN" | sprite enemy_rocket_red enemy/world/enemy_rocket_red.svg 210 80
  canvas 310 170
  tank_body | sprite enemy_tank enemy/world/enemy_tank.svg 310 170
  canvas 110 40
  missile | sprite enemy_tank_missile enemy/world/enemy_tank_missile.svg 110 40
  canvas 120 350
  wire | sprite enemy_wire enemy/world/enemy_wire.svg 120 350
  canvas 140 140
  spikeball | sprite enemy_spikeball enemy/world/enemy_spikeball.svg 140 140
  canvas 56 24
  bullet_plain | sprite enemy_bullet enemy/world/enemy_bullet.svg 56 24
  canvas 48 36
  bullet_guided | sprite enemy_bullet_guided enemy/world/enemy_bullet_guided.svg 48 36
  canvas 64 64
  coin | sprite item_coin world/item_coin.svg 64 64
  local k
  for k in chop drum cube sausage; do { echo "<g transform=\"translate(32,32) scale(0.86) translate(-32,-32)\">"; meat_small $k; echo "</g>"; } | sprite item_meat_small_$k world/item_meat_small_$k.svg 64 64; done
  canvas 124 96
  for k in ham steak ribs; do meat_big $k | sprite item_meat_big_$k world/item_meat_big_$k.svg 124 96; done
  canvas 120 110
  found_box | sprite item_box world/item_box.svg 120 110
}
