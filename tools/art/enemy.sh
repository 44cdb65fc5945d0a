# Enemies, all facing left towards the creature. Each kind has one canvas shared by its state
# bodies and its armour, weapon and rider overlays, so a part placed at 0,0 on the body fits it.
# Colour tiers follow the danger bands: the later the band, the darker and better equipped.

BOOT='#2a2630' BOOT_HI='#4a4452'

# Frame of the current humanoid kind (set by kind_*): head, shoulder, front hand, hip, feet.
kind_soldier() { KW=140 KH=160 HX=72 HY=50 HR=26 SX=60 SY=86 FX=34 FY=104 PX=72 PY=122 FTY=150 TORSO=soldier; }
kind_fat() { KW=170 KH=170 HX=86 HY=48 HR=25 SX=64 SY=88 FX=34 FY=112 PX=86 PY=140 FTY=160 TORSO=fat; }
kind_giant() { KW=220 KH=250 HX=118 HY=46 HR=24 SX=84 SY=90 FX=40 FY=150 PX=114 PY=178 FTY=236 TORSO=giant; }

hum_legs() { # STATE
  local l1 l2
  if [ "$1" = runaway ]; then
    l1="M$((PX - 8)),$PY L$((PX - 26)),$((FTY - 8))"; l2="M$((PX + 8)),$PY L$((PX + 22)),$((FTY - 2))"
  else
    l1="M$((PX - 12)),$PY L$((PX - 14)),$((FTY - 6))"; l2="M$((PX + 12)),$PY L$((PX + 12)),$((FTY - 6))"
  fi
  tube "$l2" 16 "$U_SH" "$U" "$U_SH"
  tube "$l1" 16 "$U" "$U_HI" "$U_SH"
  local fx1 fx2 lift=0
  [ "$1" = runaway ] && lift=4
  if [ "$1" = runaway ]; then fx1=$((PX - 26)); fx2=$((PX + 22)); else fx1=$((PX - 14)); fx2=$((PX + 12)); fi
  shaded "$BOOT" "$BOOT_HI" "$INK" "$(rrect $((fx1 - 16)) $((FTY - 12)) 26 13 6)" 3 2
  shaded "$BOOT" "$BOOT_HI" "$INK" "$(rrect $((fx2 - 16)) $((FTY - 12 + lift)) 26 13 6)" 3 2
}

hum_torso() {
  case $TORSO in
    soldier)
      shaded "$U" "$U_HI" "$U_SH" "M$((PX - 24)),$((PY + 2)) L$((PX - 26)),$((SY - 6)) Q$((PX - 24)),$((SY - 14)) $((PX - 10)),$((SY - 14)) H$((PX + 12)) Q$((PX + 26)),$((SY - 14)) $((PX + 26)),$((SY - 4)) L$((PX + 24)),$((PY + 2)) Z" 6 4
      line "M$((PX - 2)),$((SY - 12)) V$((PY - 4))" 2.5
      flat "$U_SH" "$(rrect $((PX - 20)) $((SY + 4)) 14 10 2)" 2
      echo "<rect x=\"$((PX - 26))\" y=\"$((PY - 10))\" width=\"52\" height=\"9\" fill=\"$BOOT\" stroke=\"$INK\" stroke-width=\"2.5\"/>"
      echo "<rect x=\"$((PX - 6))\" y=\"$((PY - 10))\" width=\"10\" height=\"9\" fill=\"$G_GOLD\" stroke=\"$INK\" stroke-width=\"2\"/>"
      ;;
    fat)
      shaded "$U" "$U_HI" "$U_SH" "$(ell $PX $((PY - 32)) 50 42)" 10 5
      flat "$E_SKIN" "M$((PX - 40)),$((PY - 16)) Q$((PX - 20)),$((PY + 4)) $((PX + 2)),$((PY - 8)) Q$((PX - 20)),$((PY - 24)) $((PX - 40)),$((PY - 16)) Z" 2.5
      echo "<circle cx=\"$((PX - 20))\" cy=\"$((PY - 12))\" r=\"2\" fill=\"$INK\"/>"
      line "M$((PX - 30)),$((SY - 2)) L$((PX - 36)),$((PY - 30)) M$((PX + 24)),$((SY - 6)) L$((PX + 30)),$((PY - 30))" 3
      ;;
    giant)
      shaded "$U" "$U_HI" "$U_SH" "M$((PX - 40)),$((PY + 4)) L$((PX - 58)),$((SY - 10)) Q$((PX - 54)),$((SY - 30)) $((PX - 20)),$((SY - 30)) H$((PX + 30)) Q$((PX + 62)),$((SY - 30)) $((PX + 60)),$((SY - 6)) L$((PX + 40)),$((PY + 4)) Z" 12 6
      line "M$((PX - 30)),$((SY + 16)) Q$((PX - 8)),$((SY + 28)) $((PX + 4)),$((SY + 10)) M$((PX + 4)),$((SY + 10)) Q$((PX + 20)),$((SY + 28)) $((PX + 40)),$((SY + 14))" 3 "$U_SH"
      line "M$((PX - 24)),$((SY + 50)) h20 M$((PX + 10)),$((SY + 50)) h20 M$((PX - 22)),$((SY + 68)) h18 M$((PX + 10)),$((SY + 68)) h18" 3 "$U_SH"
      echo "<rect x=\"$((PX - 42))\" y=\"$((PY - 12))\" width=\"84\" height=\"14\" fill=\"$BOOT\" stroke=\"$INK\" stroke-width=\"3\"/>"
      ;;
  esac
}

hum_arm() { # WHICH(front|back) STATE
  local w=14 d
  [ "$TORSO" = giant ] && w=26
  [ "$TORSO" = fat ] && w=16
  if [ "$1" = back ]; then
    case $2 in
      runaway) d="M$((SX + 36)),$SY L$((SX + 50)),$((SY - 34))" ;;
      damaged) d="M$((SX + 30)),$SY L$((SX + 50)),$((SY - 20))" ;;
      *) d="M$((SX + 30)),$SY L$((SX + 36)),$((SY + 30))" ;;
    esac
    tube "$d" $w "$U_SH" "$U" "$U_SH"
    local end=${d##* L}; flat "$E_SKIN_SH" "$(ell ${end%,*} ${end#*,} $((w * 6 / 10)) $((w * 6 / 10)))" 3
  else
    case $2 in
      runaway) d="M$SX,$SY L$((SX - 20)),$((SY - 30))" ;;
      *) d="M$SX,$SY L$FX,$FY" ;;
    esac
    tube "$d" $w "$U" "$U_HI" "$U_SH"
    local end=${d##* L}; shaded "$E_SKIN" "$E_SKIN_HI" "$E_SKIN_SH" "$(ell ${end%,*} ${end#*,} $((w * 6 / 10 + 1)) $((w * 6 / 10 + 1)))" 2 2 3
  fi
}

hum_head() { # STATE
  local x=$HX y=$HY r=$HR s=$1
  # ear, head, cap
  shaded "$E_SKIN" "$E_SKIN_HI" "$E_SKIN_SH" "$(ell $((x + r - 4)) $((y + 2)) 7 9)" 2 2 3
  shaded "$E_SKIN" "$E_SKIN_HI" "$E_SKIN_SH" "$(ell $x $y $r $((r * 95 / 100)))" 6 4
  shaded "$CAP" "$CAP_HI" "$CAP_SH" "M$((x - r - 2)),$((y - 6)) C$((x - r)),$((y - r - 10)) $((x + r)),$((y - r - 10)) $((x + r + 2)),$((y - 4)) Z" 4 3
  flat "$CAP_SH" "M$((x - r - 14)),$((y - 6)) H$((x - r + 10)) V$((y - 1)) H$((x - r - 10)) Z" 3
  case $s in
    idle)
      line "M$((x - 18)),$((y - 2)) L$((x - 6)),$((y + 2)) M$((x + 2)),$((y + 2)) L$((x + 12)),$((y - 2))" 3.5
      echo "<circle cx=\"$((x - 12))\" cy=\"$((y + 8))\" r=\"4\" fill=\"$INK\"/><circle cx=\"$((x + 6))\" cy=\"$((y + 8))\" r=\"4\" fill=\"$INK\"/>"
      line "M$((x - 12)),$((y + 20)) Q$((x - 4)),$((y + 16)) $((x + 4)),$((y + 20))" 3
      ;;
    damaged)
      line "M$((x - 18)),$((y + 2)) L$((x - 8)),$((y + 8)) L$((x - 18)),$((y + 14)) M$((x + 10)),$((y + 2)) L$x,$((y + 8)) L$((x + 10)),$((y + 14))" 3.5
      flat "$C_MOUTH_DK" "$(ell $((x - 4)) $((y + 21)) 6 5)" 2.5
      line "M$((x - r - 10)),$((y - 16)) l-8,-6 M$((x - r - 12)),$((y - 2)) l-10,0 M$((x - r - 8)),$((y + 10)) l-8,6" 3
      ;;
    runaway)
      flat "#ffffff" "$(ell $((x - 12)) $((y + 6)) 7 8)" 2.5; flat "#ffffff" "$(ell $((x + 6)) $((y + 6)) 7 8)" 2.5
      echo "<circle cx=\"$((x - 14))\" cy=\"$((y + 6))\" r=\"2.5\" fill=\"$INK\"/><circle cx=\"$((x + 4))\" cy=\"$((y + 6))\" r=\"2.5\" fill=\"$INK\"/>"
      flat "$C_MOUTH_DK" "M$((x - 12)),$((y + 18)) Q$((x - 4)),$((y + 28)) $((x + 4)),$((y + 18)) Z" 2.5
      flat "$L_GLOW" "M$((x + r - 2)),$((y - 18)) q6,10 0,14 q-6,-4 0,-14 Z" 2
      ;;
  esac
}

humanoid() { # STATE
  local s=$1
  echo "<ellipse cx=\"$PX\" cy=\"$((FTY - 2))\" rx=\"$((KW * 32 / 100))\" ry=\"6\" fill=\"$INK\" opacity=\"0\"/>"
  if [ "$s" = runaway ]; then echo "<g transform=\"translate($KW,0) scale(-1,1)\">"; fi
  [ "$TORSO" = giant ] && echo "<g transform=\"translate(0,0)\">"
  hum_arm back "$s"
  hum_legs "$s"
  hum_torso
  hum_head "$s"
  hum_arm front "$s"
  [ "$TORSO" = giant ] && echo "</g>"
  if [ "$s" = runaway ]; then echo "</g>"; fi
  return 0
}

# Overlays drawn in the kind's frame.
part_helmet() {
  local x=$HX y=$((HY - 9)) r=$HR
  shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "M$((x - r - 6)),$((y + 2)) C$((x - r - 6)),$((y - r - 18)) $((x + r + 6)),$((y - r - 18)) $((x + r + 6)),$((y + 2)) Q$x,$((y - 6)) $((x - r - 6)),$((y + 2)) Z" 6 4
  echo "<rect x=\"$((x - r - 8))\" y=\"$((y - 4))\" width=\"$((2 * r + 16))\" height=\"8\" rx=\"4\" fill=\"$E_STEEL_SH\" stroke=\"$INK\" stroke-width=\"3\"/>"
  line "M$((x + r - 2)),$((y + 4)) Q$((x + r + 2)),$((y + 30)) $((x + 2)),$((y + 36))" 3
}
part_vest() {
  case $TORSO in
    soldier) shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "M$((PX - 22)),$((PY - 12)) V$((SY - 8)) Q$((PX - 18)),$((SY - 14)) $((PX - 10)),$((SY - 12)) Q$((PX)),$((SY - 2)) $((PX + 10)),$((SY - 12)) Q$((PX + 20)),$((SY - 14)) $((PX + 22)),$((SY - 8)) V$((PY - 12)) Z" 5 3 ;;
    fat) shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "M$((PX - 42)),$((PY - 40)) Q$((PX - 44)),$((SY - 14)) $((PX - 20)),$((SY - 12)) Q$PX,$((SY - 2)) $((PX + 20)),$((SY - 12)) Q$((PX + 44)),$((SY - 14)) $((PX + 42)),$((PY - 40)) Q$PX,$((PY - 20)) $((PX - 42)),$((PY - 40)) Z" 7 4 ;;
    giant) shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "M$((PX - 40)),$((PY - 16)) L$((PX - 52)),$((SY - 10)) Q$((PX - 48)),$((SY - 26)) $((PX - 20)),$((SY - 26)) Q$PX,$((SY - 10)) $((PX + 20)),$((SY - 26)) Q$((PX + 54)),$((SY - 26)) $((PX + 54)),$((SY - 6)) L$((PX + 40)),$((PY - 16)) Z" 9 5 ;;
  esac
  local i
  for i in -1 1; do echo "<circle cx=\"$((PX + i * 12))\" cy=\"$((SY + 8))\" r=\"3\" fill=\"$E_STEEL_SH\" stroke=\"$INK\" stroke-width=\"1.5\"/>"; done
  line "M$((PX - 14)),$((SY + 22)) H$((PX + 14))" 3 "$E_STEEL_SH"
}
part_shield() {
  local h=$(((FTY - HY) * 8 / 10)) w=$((KW * 30 / 100)) x=$((FX - KW * 18 / 100)) y=$((HY + 6))
  shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "$(rrect $x $y $w $h 10)" 8 4
  echo "<rect x=\"$((x + 8))\" y=\"$((y + 10))\" width=\"$((w - 16))\" height=\"$((h / 5))\" rx=\"4\" fill=\"$L_GLOW\" opacity=\"0.7\" stroke=\"$INK\" stroke-width=\"2.5\"/>"
  stripes $((x + 6)) $((y + h - h / 4)) $((w - 12)) $((h / 6)) 10
  bolt $((x + 8)) $((y + h / 2)) 3 "$E_STEEL_HI"; bolt $((x + w - 8)) $((y + h / 2)) 3 "$E_STEEL_HI"
}
part_pistol() {
  local x=$FX y=$FY k=1
  [ "$TORSO" = giant ] && k=2
  shaded "$E_GUN" "$E_GUN_HI" "$E_GUN_SH" "M$((x + 4 * k)),$((y + 2 * k)) L$((x + 2 * k)),$((y - 8 * k)) H$((x - 24 * k)) V$((y - 2 * k)) H$((x - 4 * k)) L$((x - 2 * k)),$((y + 10 * k)) Z" 3 2
  echo "<rect x=\"$((x - 27 * k))\" y=\"$((y - 7 * k))\" width=\"$((3 * k))\" height=\"$((4 * k))\" fill=\"$INK\"/>"
  shaded "$E_SKIN" "$E_SKIN_HI" "$E_SKIN_SH" "$(ell $x $y $((9 * k)) $((9 * k)))" 2 2 3
}
part_rifle() {
  local x=$FX y=$FY k=1
  [ "$TORSO" = giant ] && k=2
  shaded "$E_GUN" "$E_GUN_HI" "$E_GUN_SH" "M$((x + 40 * k)),$((y - 2 * k)) L$((x + 44 * k)),$((y + 10 * k)) L$((x + 24 * k)),$((y + 6 * k)) L$((x + 14 * k)),$((y + 4 * k)) L$((x + 8 * k)),$((y + 14 * k)) L$((x + 2 * k)),$((y + 12 * k)) L$((x + 2 * k)),$((y + 2 * k)) H$((x - 30 * k)) V$((y - 6 * k)) H$((x + 40 * k)) Z" 4 2
  tube "M$((x - 30 * k)),$((y - 2 * k)) H$((x - 44 * k))" $((4 * k)) "$E_GUN" "$E_GUN_HI" "$E_GUN_SH"
  flat "$E_GUN_SH" "$(rrect $((x - 6 * k)) $((y + 2 * k)) $((6 * k)) $((14 * k)) 2)" 2.5
  echo "<rect x=\"$((x + 6 * k))\" y=\"$((y - 12 * k))\" width=\"$((14 * k))\" height=\"$((6 * k))\" rx=\"2\" fill=\"$E_GUN_SH\" stroke=\"$INK\" stroke-width=\"2.5\"/>"
  shaded "$E_SKIN" "$E_SKIN_HI" "$E_SKIN_SH" "$(ell $x $y $((9 * k)) $((9 * k)))" 2 2 3
}
part_launcher() {
  local x=$FX y=$((FY - (FY - SY) * 7 / 10)) k=1
  [ "$TORSO" = giant ] && k=2
  shaded "$E_OLIVE" "$E_OLIVE_HI" "$E_OLIVE_SH" "$(rrect $((x - 22 * k)) $((y - 12 * k)) $((84 * k)) $((20 * k)) $((6 * k)))" 4 3
  shaded "$E_GUN" "$E_GUN_HI" "$E_GUN_SH" "$(rrect $((x - 30 * k)) $((y - 15 * k)) $((14 * k)) $((26 * k)) $((4 * k)))" 3 2
  shaded "$E_GUN" "$E_GUN_HI" "$E_GUN_SH" "$(rrect $((x + 56 * k)) $((y - 14 * k)) $((12 * k)) $((24 * k)) $((4 * k)))" 3 2
  echo "<ellipse cx=\"$((x - 30 * k))\" cy=\"$((y - 2 * k))\" rx=\"$((3 * k))\" ry=\"$((8 * k))\" fill=\"$INK\"/>"
  stripes $((x + 6 * k)) $((y - 12 * k)) $((12 * k)) $((20 * k)) 5
  flat "$E_GUN_SH" "$(rrect $((x + 20 * k)) $((y + 6 * k)) $((8 * k)) $((14 * k)) 2)" 2.5
  shaded "$E_SKIN" "$E_SKIN_HI" "$E_SKIN_SH" "$(ell $((x + 24 * k)) $((y + 18 * k)) $((8 * k)) $((8 * k)))" 2 2 3
}

# Dogs: a stocky lab guard dog with a spiked collar; canvas 170x130.
dog_body() { # STATE
  local s=$1
  [ "$s" = runaway ] && echo "<g transform=\"translate(170,0) scale(-1,1)\">"
  local tail="M130,66 Q150,50 156,34"
  [ "$s" = runaway ] && tail="M130,70 Q142,86 132,96"
  tube "$tail" 10 "$D" "$D_HI" "$D_SH"
  if [ "$s" = runaway ]; then
    tube "M112,86 L140,112" 13 "$D_SH" "$D" "$D_SH"; tube "M52,86 L26,108" 13 "$D_SH" "$D" "$D_SH"
  else
    tube "M116,86 L120,116" 13 "$D_SH" "$D" "$D_SH"; tube "M56,86 L52,116" 13 "$D_SH" "$D" "$D_SH"
  fi
  shaded "$D" "$D_HI" "$D_SH" "M40,70 C40,48 70,44 96,46 C120,46 138,54 136,76 C134,94 110,96 84,96 C60,96 40,92 40,70 Z" 8 4
  flat "$D_SH" "M80,60 Q96,54 110,62 Q96,70 80,60 Z" 0
  if [ "$s" = runaway ]; then
    tube "M100,88 L122,110" 13 "$D" "$D_HI" "$D_SH"; tube "M62,88 L40,112" 13 "$D" "$D_HI" "$D_SH"
  else
    tube "M104,88 L106,118" 13 "$D" "$D_HI" "$D_SH"; tube "M66,88 L64,118" 13 "$D" "$D_HI" "$D_SH"
  fi
  # head
  shaded "$D" "$D_HI" "$D_SH" "M22,48 C18,30 34,20 52,22 C66,24 70,38 66,52 C62,66 46,70 34,66 L16,64 C8,62 8,50 22,48 Z" 6 4
  flat "$D_SH" "M46,20 L58,4 L64,26 Z" 3
  flat "$INK" "$(ell 12 54 6 5)" 0
  local collar="M50,66 Q62,72 70,58"
  tube "$collar" 8 "$E_GUN" "$E_GUN_HI" "$E_GUN_SH"
  flat "$E_STEEL" "M54,70 l-2,8 l6,-5 Z M62,68 l0,9 l5,-7 Z" 2
  case $s in
    idle)
      line "M28,36 L42,42" 3.5
      echo "<circle cx=\"36\" cy=\"44\" r=\"4\" fill=\"$INK\"/>"
      flat "$C_MOUTH_DK" "M14,62 L36,62 Q30,70 18,68 Z" 2.5
      flat "#ffffff" "M20,62 l2,4 l2,-4 Z M28,62 l2,4 l2,-4 Z" 1.5
      ;;
    damaged)
      line "M28,38 L38,44 L28,48" 3.5
      flat "$C_MOUTH_DK" "$(ell 24 64 7 5)" 2.5
      line "M4,36 l-6,-6 M2,50 l-8,0" 3
      ;;
    runaway)
      flat "#ffffff" "$(ell 38 42 7 7)" 2.5; echo "<circle cx=\"34\" cy=\"43\" r=\"2.5\" fill=\"$INK\"/>"
      flat "$C_MOUTH" "M16,62 Q22,76 28,64 Z" 2.5
      flat "$L_GLOW" "M56,14 q6,10 0,14 q-6,-4 0,-14 Z" 2
      ;;
  esac
  [ "$s" = runaway ] && echo "</g>"
  return 0
}
dog_helmet() {
  shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "M18,40 C18,14 64,10 70,36 Q44,30 18,40 Z" 5 3
  echo "<rect x=\"16\" y=\"36\" width=\"56\" height=\"7\" rx=\"3\" fill=\"$E_STEEL_SH\" stroke=\"$INK\" stroke-width=\"3\"/>"
}
dog_vest() {
  shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "M70,50 C90,42 112,44 124,50 L126,82 C108,90 88,90 72,84 Z" 6 3
  line "M80,58 H116 M80,70 H116" 2.5 "$E_STEEL_SH"
}
dog_rider() {
  # a small soldier in a saddle, leaning forward with a pistol
  shaded "#a8763e" "#d09a5c" "#7a5228" "M70,50 Q96,38 122,50 L118,60 Q96,54 74,60 Z" 4 3
  local U=$E_OLIVE U_HI=$E_OLIVE_HI U_SH=$E_OLIVE_SH CAP=$E_OLIVE CAP_HI=$E_OLIVE_HI CAP_SH=$E_OLIVE_SH
  tube "M100,48 L96,70" 12 "$U" "$U_HI" "$U_SH"
  shaded "$U" "$U_HI" "$U_SH" "M84,52 Q82,24 96,18 Q112,18 112,30 L108,52 Z" 4 3
  local HX=88 HY=4 HR=16
  shaded "$E_SKIN" "$E_SKIN_HI" "$E_SKIN_SH" "$(ell 90 6 15 14)" 4 3
  shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "M72,6 C72,-16 108,-16 108,4 Q90,-2 72,6 Z" 4 3
  echo "<circle cx=\"82\" cy=\"10\" r=\"3\" fill=\"$INK\"/>"
  line "M78,3 L86,5" 3
  tube "M92,30 L70,38" 10 "$U" "$U_HI" "$U_SH"
  shaded "$E_GUN" "$E_GUN_HI" "$E_GUN_SH" "M72,34 H54 V40 H68 L70,46 Z" 2 2
  shaded "$E_SKIN" "$E_SKIN_HI" "$E_SKIN_SH" "$(ell 70 38 6 6)" 2 2 3
}

gen_enemies() {
  local tier s
  # soldiers: olive, sand, navy, black (band order)
  kind_soldier; canvas $KW $KH
  for tier in olive:$E_OLIVE:$E_OLIVE_HI:$E_OLIVE_SH:$E_OLIVE_SH sand:'#b59a5a':'#d6bd80':'#8a733e':'#8a733e' \
    navy:'#3e5277':'#5e76a0':'#2a3852':'#a02a36' black:'#3b3f4f':'#5a5f72':'#262833':'#e04848'; do
    IFS=: read -r tname U U_HI U_SH CAP <<<"$tier"
    CAP_HI=$U_HI CAP_SH=$U_SH
    [ "$tname" = navy ] && CAP_HI=$M_MEAT_HI
    [ "$tname" = black ] && CAP_HI=$L_RED_HI CAP_SH=$L_RED_SH
    for s in idle runaway damaged; do
      humanoid $s | sprite enemy_soldier_${tname}_$s enemy/soldier/enemy_soldier_${tname}_$s.svg $KW $KH 0.5 0.5 $([ $tname = olive ] && echo false || echo false)
    done
  done
  for p in helmet vest shield pistol rifle launcher; do part_$p | sprite enemy_soldier_$p enemy/soldier/enemy_soldier_$p.svg $KW $KH; done

  kind_fat; canvas $KW $KH
  for tier in tan:$E_FAT:$E_FAT_HI:$E_FAT_SH:$E_OLIVE rust:'#b0582e':'#d47e52':'#7e3a1c':'#3a3f4a' plum:'#7e4a7a':'#a46aa0':'#56304f':'#3a3f4a'; do
    IFS=: read -r tname U U_HI U_SH CAP <<<"$tier"
    CAP_HI=$E_GUN_HI CAP_SH=$E_GUN_SH
    [ "$tname" = tan ] && CAP_HI=$E_OLIVE_HI CAP_SH=$E_OLIVE_SH
    for s in idle runaway damaged; do humanoid $s | sprite enemy_fat_${tname}_$s enemy/fat/enemy_fat_${tname}_$s.svg $KW $KH; done
  done
  for p in helmet vest shield pistol rifle launcher; do part_$p | sprite enemy_fat_$p enemy/fat/enemy_fat_$p.svg $KW $KH; done

  kind_giant; canvas $KW $KH
  for tier in red:$E_GIANT:$E_GIANT_HI:$E_GIANT_SH:$E_GUN crimson:'#6e1f2e':'#94404c':'#48121c':'#1d1a2b' purple:'#5e2f6e':'#82509a':'#3e1c4a':'#1d1a2b'; do
    IFS=: read -r tname U U_HI U_SH CAP <<<"$tier"
    CAP_HI=$E_GUN_HI CAP_SH=$E_GUN_SH
    for s in idle runaway damaged; do humanoid $s | sprite enemy_giant_${tname}_$s enemy/giant/enemy_giant_${tname}_$s.svg $KW $KH; done
  done
  for p in helmet vest shield pistol rifle launcher; do part_$p | sprite enemy_giant_$p enemy/giant/enemy_giant_$p.svg $KW $KH; done

  canvas 170 130
  for tier in brown:$E_DOG:$E_DOG_HI:$E_DOG_SH grey:'#7a7f8c':'#a4a9b6':'#555a66' black:'#3b3a44':'#5e5c6a':'#25242c'; do
    IFS=: read -r tname D D_HI D_SH <<<"$tier"
    for s in idle runaway damaged; do
      { echo '<g transform="translate(0,2)">'; dog_body $s; echo '</g>'; } | sprite enemy_dog_${tname}_$s enemy/dog/enemy_dog_${tname}_$s.svg 170 130
    done
  done
  { echo '<g transform="translate(0,2)">'; dog_helmet; echo '</g>'; } | sprite enemy_dog_helmet enemy/dog/enemy_dog_helmet.svg 170 130
  { echo '<g transform="translate(0,2)">'; dog_vest; echo '</g>'; } | sprite enemy_dog_vest enemy/dog/enemy_dog_vest.svg 170 130
  { echo '<g transform="translate(0,22)">'; dog_rider; echo '</g>'; } | sprite enemy_dog_rider enemy/dog/enemy_dog_rider.svg 170 130
}
