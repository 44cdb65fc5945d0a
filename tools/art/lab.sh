# The laboratory: two floor strips that tile in either order, back walls that all share the same
# beam, skirting and end pillars (so any two overlap cleanly), the gate barricade and the start cell.

stripes() { # x y w h [step]: warning stripes, yellow on ink, clipped to the box
  local x=$1 y=$2 w=$3 h=$4 s=${5:-24} id i
  UID_N=$((UID_N + 1)); id="st$UID_N"
  echo "<defs><clipPath id=\"$id\"><rect x=\"$x\" y=\"$y\" width=\"$w\" height=\"$h\"/></clipPath></defs>"
  echo "<rect x=\"$x\" y=\"$y\" width=\"$w\" height=\"$h\" fill=\"$INK\"/>"
  echo "<g clip-path=\"url(#$id)\" fill=\"$L_WARN\">"
  for ((i = x - h; i < x + w + h; i += 2 * s)); do
    echo "<path d=\"M$i,$((y + h)) L$((i + h)),$y L$((i + h + s)),$y L$((i + s)),$((y + h)) Z\"/>"
  done
  echo "</g><rect x=\"$x\" y=\"$y\" width=\"$w\" height=\"$h\" fill=\"none\" stroke=\"$INK\" stroke-width=\"$OW\"/>"
}

bolt() { echo "<circle cx=\"$1\" cy=\"$2\" r=\"${3:-4}\" fill=\"${4:-$L_PANEL_HI}\" stroke=\"$INK\" stroke-width=\"2\"/>"; }

lamp() { # cx cy [colour]: a domed warning lamp with its glow
  local c=${3:-$L_RED}
  glow "$1" "$2" 46 "$c" 0.55
  flat "$L_PANEL_SH" "$(rrect $(($1 - 16)) $(($2 + 6)) 32 12 3)" 3
  shaded "$c" "#ffb0a8" "$L_RED_SH" "M$(($1 - 13)),$(($2 + 7)) C$(($1 - 13)),$(($2 - 16)) $(($1 + 13)),$(($2 - 16)) $(($1 + 13)),$(($2 + 7)) Z" 4 3 3
  [ "$c" = "$L_RED" ] || true
}

gauge() { # cx cy r
  flat "$L_PANEL_SH" "$(ell $1 $2 $(($3 + 5)) $(($3 + 5)))" 3
  flat "#eef3f6" "$(ell $1 $2 $3 $3)" 2
  line "M$1,$2 L$(($1 + $3 * 6 / 10)),$(($2 - $3 * 5 / 10))" 3 "$L_RED"
  echo "<circle cx=\"$1\" cy=\"$2\" r=\"3\" fill=\"$INK\"/>"
  line "M$(($1 - $3 + 4)),$2 L$(($1 - $3 + 8)),$2 M$1,$(($2 - $3 + 4)) L$1,$(($2 - $3 + 8)) M$(($1 + $3 - 4)),$2 L$(($1 + $3 - 8)),$2" 2
}

screen() { # x y w h [mode]: a monitor with a glowing readout (wave, bars or text lines)
  local x=$1 y=$2 w=$3 h=$4 mode=${5:-wave} i
  glow $((x + w / 2)) $((y + h / 2)) $((w * 7 / 10)) "$L_GLOW" 0.35
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect $x $y $w $h 8)" 5 3
  flat "#0f2230" "$(rrect $((x + 10)) $((y + 10)) $((w - 20)) $((h - 20)) 4)" 3
  case $mode in
    wave)
      local d="M$((x + 16)),$((y + h / 2))" step=$(((w - 32) / 12))
      for ((i = 1; i <= 12; i++)); do d+=" L$((x + 16 + i * step)),$((y + h / 2 + ((i * 37) % 5 - 2) * (h / 8)))"; done
      line "$d" 3 "$L_GLOW"
      ;;
    bars)
      for ((i = 0; i < 6; i++)); do
        local bh=$(((i * 29 + 17) % (h - 40) + 8))
        echo "<rect x=\"$((x + 18 + i * (w - 36) / 6))\" y=\"$((y + h - 14 - bh))\" width=\"$(((w - 36) / 6 - 6))\" height=\"$bh\" fill=\"$L_GLOW\"/>"
      done
      ;;
    text)
      for ((i = 0; i < (h - 30) / 14; i++)); do
        echo "<rect x=\"$((x + 18))\" y=\"$((y + 18 + i * 14))\" width=\"$(((w - 36) * ((i * 7 + 5) % 10 + 4) / 14))\" height=\"6\" rx=\"3\" fill=\"$L_GLOW\" opacity=\"0.9\"/>"
      done
      ;;
    dna)
      local d1="M$((x + 20)),$((y + 20))" d2="M$((x + 20)),$((y + h - 20))"
      for ((i = 1; i <= 8; i++)); do
        local px=$((x + 20 + i * (w - 40) / 8))
        if ((i % 2)); then d1+=" Q$((px - (w - 40) / 16)),$((y + h - 10)) $px,$((y + h / 2))"; d2+=" Q$((px - (w - 40) / 16)),$((y + 10)) $px,$((y + h / 2))"
        else d1+=" Q$((px - (w - 40) / 16)),$((y + 10)) $px,$((y + h / 2))"; d2+=" Q$((px - (w - 40) / 16)),$((y + h - 10)) $px,$((y + h / 2))"; fi
      done
      line "$d1" 3 "$L_GLOW"; line "$d2" 3 "$C_HI"
      ;;
  esac
  echo "<path d=\"M$((x + 14)),$((y + h - 16)) L$((x + w / 3)),$((y + 14))\" stroke=\"#ffffff\" stroke-width=\"6\" opacity=\"0.12\"/>"
}

tank() { # x y w h: a specimen tank with toxic green liquid, bubbles and a floating shape
  local x=$1 y=$2 w=$3 h=$4 i
  glow $((x + w / 2)) $((y + h / 2)) $((w)) "$C_FILL" 0.3
  flat "#2a4a3a" "$(rrect $((x + 6)) $((y + 20)) $((w - 12)) $((h - 40)) 14)" 0
  flat "$C_FILL" "$(rrect $((x + 6)) $((y + h / 3)) $((w - 12)) $((h * 2 / 3 - 20)) 10)" 0
  echo "<rect x=\"$((x + 6))\" y=\"$((y + h / 3))\" width=\"$((w - 12))\" height=\"8\" fill=\"$C_HI\"/>"
  # a curled specimen silhouette
  echo "<path d=\"M$((x + w / 2 - 14)),$((y + h * 2 / 3)) c-10,-30 30,-40 30,-10 c0,20 -24,16 -20,0\" fill=\"none\" stroke=\"$C_SH\" stroke-width=\"10\" stroke-linecap=\"round\"/>"
  for ((i = 0; i < 5; i++)); do
    echo "<circle cx=\"$((x + 14 + (i * 23) % (w - 28)))\" cy=\"$((y + h / 3 + 20 + (i * 41) % (h / 2)))\" r=\"$((3 + i % 3 * 2))\" fill=\"none\" stroke=\"$C_HI\" stroke-width=\"2\"/>"
  done
  echo "<rect x=\"$((x + 14))\" y=\"$((y + 28))\" width=\"8\" height=\"$((h - 60))\" rx=\"4\" fill=\"#ffffff\" opacity=\"0.35\"/>"
  echo "<rect x=\"$((x + 6))\" y=\"$((y + 20))\" width=\"$((w - 12))\" height=\"$((h - 40))\" rx=\"14\" fill=\"none\" stroke=\"$INK\" stroke-width=\"$OW\"/>"
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect $x $y $w 26 6)" 5 3
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect $x $((y + h - 26)) $w 26 6)" 5 3
  bolt $((x + 12)) $((y + 13)) 3; bolt $((x + w - 12)) $((y + 13)) 3
}

window() { # x y w h: an observation window into the next lab, with blinds half down
  local x=$1 y=$2 w=$3 h=$4 i
  glow $((x + w / 2)) $((y + h / 2)) $((w * 6 / 10)) "$L_GLOW" 0.4
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect $x $y $w $h 10)" 6 3
  flat "$L_GLOW" "$(rrect $((x + 14)) $((y + 14)) $((w - 28)) $((h - 28)) 4)" 3
  # shelves and flasks seen through the glass
  echo "<g fill=\"$L_GLOW_DK\">"
  echo "<rect x=\"$((x + 20))\" y=\"$((y + h * 2 / 3))\" width=\"$((w - 40))\" height=\"8\"/>"
  for ((i = 0; i < (w - 60) / 40; i++)); do
    local fx=$((x + 34 + i * 40)) fh=$((16 + (i * 13) % 22))
    echo "<path d=\"M$((fx - 6)),$((y + h * 2 / 3)) l4,-$fh h4 l4,$fh Z\"/>"
  done
  echo "<rect x=\"$((x + w - 90))\" y=\"$((y + 30))\" width=\"40\" height=\"$((h * 2 / 3 - 30))\"/></g>"
  # blinds
  for ((i = 0; i < 4; i++)); do
    echo "<rect x=\"$((x + 14))\" y=\"$((y + 14 + i * 14))\" width=\"$((w - 28))\" height=\"10\" fill=\"$L_WALL2\" stroke=\"$INK\" stroke-width=\"2\"/>"
  done
  echo "<path d=\"M$((x + w / 2)),$((y + h - 20)) L$((x + w / 2 + 60)),$((y + 80)) L$((x + w / 2 + 90)),$((y + 80)) L$((x + w / 2 + 30)),$((y + h - 20)) Z\" fill=\"#ffffff\" opacity=\"0.3\"/>"
  echo "<rect x=\"$((x + w / 2 - 3))\" y=\"$((y + 14))\" width=\"6\" height=\"$((h - 28))\" fill=\"$L_PANEL\" stroke=\"$INK\" stroke-width=\"2\"/>"
}

rack() { # x y w h: a server rack with blinking lights
  local x=$1 y=$2 w=$3 h=$4 i j c
  shaded "$L_WALL2" "$L_PANEL" "#243040" "$(rrect $x $y $w $h 6)" 6 3
  for ((i = 0; i < (h - 30) / 34; i++)); do
    flat "#1a2230" "$(rrect $((x + 10)) $((y + 14 + i * 34)) $((w - 20)) 26 3)" 2
    for ((j = 0; j < 4; j++)); do
      case $(((i * 3 + j * 5) % 4)) in 0) c=$C_FILL ;; 1) c=$L_GLOW ;; 2) c=$L_RED ;; *) c=$L_WARN ;; esac
      echo "<circle cx=\"$((x + 22 + j * 12))\" cy=\"$((y + 27 + i * 34))\" r=\"3.5\" fill=\"$c\"/>"
    done
    echo "<rect x=\"$((x + w - 50))\" y=\"$((y + 22 + i * 34))\" width=\"34\" height=\"10\" rx=\"2\" fill=\"$L_WALL\"/>"
  done
}

valve() { # cx cy r: a red valve wheel
  echo "<circle cx=\"$1\" cy=\"$2\" r=\"$3\" fill=\"none\" stroke=\"$INK\" stroke-width=\"$((OW * 2 + 6))\"/>"
  echo "<circle cx=\"$1\" cy=\"$2\" r=\"$3\" fill=\"none\" stroke=\"$L_RED\" stroke-width=\"6\"/>"
  line "M$(($1 - $3)),$2 L$(($1 + $3)),$2 M$1,$(($2 - $3)) L$1,$(($2 + $3))" 5
  line "M$(($1 - $3)),$2 L$(($1 + $3)),$2 M$1,$(($2 - $3)) L$1,$(($2 + $3))" 2 "$L_RED_HI"
  echo "<circle cx=\"$1\" cy=\"$2\" r=\"6\" fill=\"$L_RED\" stroke=\"$INK\" stroke-width=\"3\"/>"
}

biohazard() { # cx cy: a yellow warning sign with the biohazard mark
  local x=$1 y=$2
  shaded "$L_WARN" "$L_WARN_HI" "$L_WARN_SH" "M$x,$((y - 56)) L$((x + 58)),$((y + 44)) L$((x - 58)),$((y + 44)) Z" 6 4
  echo "<g fill=\"none\" stroke=\"$INK\" stroke-width=\"6\">"
  echo "<circle cx=\"$x\" cy=\"$((y - 2))\" r=\"9\"/><circle cx=\"$x\" cy=\"$((y - 18))\" r=\"12\"/><circle cx=\"$((x - 15))\" cy=\"$((y + 8))\" r=\"12\"/><circle cx=\"$((x + 15))\" cy=\"$((y + 8))\" r=\"12\"/></g>"
  echo "<circle cx=\"$x\" cy=\"$((y - 2))\" r=\"4\" fill=\"$INK\"/>"
}

cables() { # x1 x2 y sag: two sagging cables between ceiling hooks
  tube "M$1,$3 Q$((($1 + $2) / 2)),$(($3 + $4)) $2,$3" 8 "$E_GUN" "$E_GUN_HI" "$E_GUN_SH"
  tube "M$(($1 + 20)),$3 Q$((($1 + $2) / 2 + 10)),$(($3 + $4 * 2 / 3)) $(($2 - 10)),$3" 6 "$L_RED" "$L_RED_HI" "$L_RED_SH"
}

wall_frame_back() { # the wall behind the content, same on every picture
  local i
  echo "<rect x=\"0\" y=\"0\" width=\"2000\" height=\"700\" fill=\"$L_WALL\"/>"
  for ((i = 60; i < 1940; i += 235)); do
    echo "<rect x=\"$((i + 8))\" y=\"70\" width=\"219\" height=\"540\" rx=\"6\" fill=\"$L_WALL2\" stroke=\"#24303f\" stroke-width=\"3\"/>"
    echo "<rect x=\"$((i + 16))\" y=\"78\" width=\"203\" height=\"6\" rx=\"3\" fill=\"$L_PANEL\" opacity=\"0.5\"/>"
    bolt $((i + 20)) 92 3 "$L_PANEL"; bolt $((i + 215)) 92 3 "$L_PANEL"; bolt $((i + 20)) 596 3 "$L_PANEL"; bolt $((i + 215)) 596 3 "$L_PANEL"
  done
}

wall_frame_front() { # top beam, skirting and end pillars: drawn last so every picture meets the next
  local i x
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "M-10,0 H2010 V52 H-10 Z" 8 4
  for ((i = 30; i < 2000; i += 60)); do bolt $i 26 4; done
  shaded "$L_WALL2" "$L_PANEL" "#243040" "M-10,624 H2010 V710 H-10 Z" 6 3
  echo "<rect x=\"-10\" y=\"640\" width=\"2020\" height=\"8\" fill=\"$L_PIPE\" stroke=\"$INK\" stroke-width=\"2\"/>"
  for x in 0 1940; do
    shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect $x -10 60 720 0)" 8 4
    echo "<rect x=\"$((x + 10))\" y=\"60\" width=\"10\" height=\"560\" rx=\"5\" fill=\"$L_PANEL_SH\"/>"
    for ((i = 80; i < 640; i += 80)); do bolt $((x + 42)) $i 4; done
  done
}

wall_machines() {
  wall_frame_back
  cables 80 700 52 120
  # big control console
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "M140,624 L140,470 L180,420 L760,420 L800,470 L800,624 Z" 10 5
  screen 190 170 260 180 wave
  screen 490 170 260 180 bars
  flat "#1a2230" "$(rrect 180 440 580 40 6)" 3
  local i c
  for ((i = 0; i < 12; i++)); do
    case $((i % 4)) in 0) c=$L_RED ;; 1) c=$C_FILL ;; 2) c=$L_WARN ;; *) c=$L_GLOW ;; esac
    echo "<circle cx=\"$((205 + i * 48))\" cy=\"460\" r=\"10\" fill=\"$c\" stroke=\"$INK\" stroke-width=\"3\"/>"
  done
  for ((i = 0; i < 5; i++)); do
    tube "M$((220 + i * 110)),560 L$((232 + i * 110)),510" 8 "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH"
    flat "$L_RED" "$(ell $((232 + i * 110)) 506 9 9)" 3
    flat "#1a2230" "$(rrect $((200 + i * 110)) 556 44 14 4)" 2
  done
  gauge 860 250 34; gauge 950 250 26
  rack 1040 120 200 500
  rack 1260 120 200 500
  lamp 1000 110
  screen 1500 150 330 220 dna
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect 1500 420 330 204 8)" 8 4
  for ((i = 0; i < 3; i++)); do flat "$L_PANEL_SH" "$(rrect $((1520 + i * 104)) 450 88 140 6)" 3; flat "$INK" "$(rrect $((1550 + i * 104)) 470 28 8 4)" 0; done
  lamp 1880 110 "$L_WARN"
  wall_frame_front
}

wall_pipes() {
  wall_frame_back
  tube "M60,150 H1940" 30 "$L_PIPE" "$L_PIPE_HI" "$L_PIPE_SH"
  tube "M60,210 H700 Q740,210 740,250 V560 Q740,600 780,600 H1940" 22 "$L_PIPE" "$L_PIPE_HI" "$L_PIPE_SH"
  tube "M300,52 V380 Q300,420 340,420 H560" 26 "$L_PIPE" "$L_PIPE_HI" "$L_PIPE_SH"
  tube "M1200,52 V520" 34 "$L_PIPE" "$L_PIPE_HI" "$L_PIPE_SH"
  local x
  for x in 200 620 1000 1500 1800; do flat "$L_PANEL_SH" "$(rrect $((x - 10)) 128 20 44 3)" 3; done
  for x in 1200; do flat "$L_PANEL_SH" "$(rrect $((x - 26)) 300 52 18 3)" 3; done
  valve 1200 400 34
  valve 300 300 26
  gauge 460 330 30
  tank 560 250 140 360
  tank 820 250 140 360
  gauge 1080 300 30
  # a steaming vent
  flat "#1a2230" "$(rrect 1340 380 220 200 10)" 4
  local i
  for ((i = 0; i < 6; i++)); do flat "$L_WALL" "$(rrect 1356 $((398 + i * 30)) 188 16 6)" 2; done
  echo "<g fill=\"#dfe9ef\" opacity=\"0.35\"><circle cx=\"1420\" cy=\"350\" r=\"30\"/><circle cx=\"1470\" cy=\"320\" r=\"40\"/><circle cx=\"1440\" cy=\"270\" r=\"28\"/></g>"
  lamp 1640 260; gauge 1720 420 36
  stripes 1620 520 300 40
  wall_frame_front
}

wall_windows() {
  wall_frame_back
  window 110 110 520 300
  window 720 110 520 300
  biohazard 1340 230
  window 1440 110 440 300
  local i
  # lab bench with flasks under the windows
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect 100 500 1100 30 6)" 6 3
  flat "$L_PANEL_SH" "$(rrect 130 530 40 94 4)" 3; flat "$L_PANEL_SH" "$(rrect 1130 530 40 94 4)" 3
  for ((i = 0; i < 8; i++)); do
    local fx=$((190 + i * 120)) c
    case $((i % 3)) in 0) c=$C_FILL ;; 1) c=$L_GLOW ;; *) c="#a25cf0" ;; esac
    flat "#dff6ff" "M$((fx - 8)),440 h16 v16 l18,34 q2,10 -8,10 h-36 q-10,0 -8,-10 l18,-34 Z" 3
    flat "$c" "M$((fx - 20)),478 h40 l6,12 q2,10 -8,10 h-36 q-10,0 -8,-10 Z" 0
  done
  screen 1300 440 280 150 text
  lamp 1660 470 "$L_GLOW"
  lamp 1800 470
  cables 1240 1900 52 60
  wall_frame_front
}

wall_warning() {
  wall_frame_back
  # blast door
  stripes 560 90 640 534 40
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect 600 130 560 494 10)" 10 5
  flat "$L_PANEL_SH" "M880,130 V624" 6
  local i
  for ((i = 0; i < 5; i++)); do flat "$L_WALL2" "$(rrect 630 $((170 + i * 86)) 220 50 6)" 3; flat "$L_WALL2" "$(rrect 910 $((170 + i * 86)) 220 50 6)" 3; done
  flat "$L_RED" "$(rrect 840 340 80 80 10)" 4
  line "M860,380 H900 M880,360 V400" 6 "#ffffff"
  lamp 700 80; lamp 1060 80
  biohazard 330 260
  biohazard 1430 260
  stripes 160 440 340 44; stripes 1260 440 340 44
  screen 190 500 280 110 text
  # a keypad and a sign plate
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect 1230 500 100 120 8)" 6 3
  for ((i = 0; i < 9; i++)); do echo "<rect x=\"$((1246 + (i % 3) * 24))\" y=\"$((514 + (i / 3) * 24))\" width=\"18\" height=\"18\" rx=\"3\" fill=\"$L_WALL2\" stroke=\"$INK\" stroke-width=\"2\"/>"; done
  echo "<rect x=\"1246\" y=\"590\" width=\"66\" height=\"14\" rx=\"3\" fill=\"$C_FILL\" stroke=\"$INK\" stroke-width=\"2\"/>"
  gauge 1700 560 40
  rack 1760 120 160 380
  wall_frame_front
}

wall_specimens() {
  wall_frame_back
  local i
  for ((i = 0; i < 6; i++)); do tank $((110 + i * 180)) 130 150 440; done
  tube "M100,100 H1200" 18 "$L_PIPE" "$L_PIPE_HI" "$L_PIPE_SH"
  for ((i = 0; i < 6; i++)); do tube "M$((185 + i * 180)),100 V130" 12 "$L_PIPE" "$L_PIPE_HI" "$L_PIPE_SH"; done
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect 100 570 1100 54 6)" 6 3
  for ((i = 0; i < 6; i++)); do flat "#1a2230" "$(rrect $((150 + i * 180)) 584 70 26 4)" 2; echo "<rect x=\"$((160 + i * 180))\" y=\"592\" width=\"$((20 + i * 7))\" height=\"10\" fill=\"$L_GLOW\"/>"; done
  screen 1280 140 300 200 dna
  screen 1610 140 260 200 wave
  rack 1300 380 180 244
  lamp 1560 420 "$L_GLOW"
  stripes 1530 520 360 36
  gauge 1700 430 40
  wall_frame_front
}

wall_storage() {
  wall_frame_back
  local i j
  # shelving with crates, barrels and meat lockers
  for ((j = 0; j < 2; j++)); do
    local sx=$((110 + j * 900))
    shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect $sx 330 760 22 4)" 5 3
    shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect $sx 600 760 24 4)" 5 3
    flat "$L_PANEL_SH" "$(rrect $sx 100 20 520 3)" 3; flat "$L_PANEL_SH" "$(rrect $((sx + 740)) 100 20 520 3)" 3
    for ((i = 0; i < 4; i++)); do
      local cx=$((sx + 40 + i * 175))
      shaded "#a8763e" "#d09a5c" "#7a5228" "$(rrect $cx 230 140 100 6)" 6 3
      line "M$cx,230 L$((cx + 140)),330 M$((cx + 140)),230 L$cx,330" 3
      if ((i % 2)); then
        shaded "$L_PIPE" "$L_PIPE_HI" "$L_PIPE_SH" "$(rrect $((cx + 20)) 470 100 130 12)" 6 3
        stripes $((cx + 20)) 510 100 20 12
      else
        shaded "#eef3f6" "#ffffff" "$E_STEEL" "$(rrect $cx 460 140 140 8)" 6 3
        biohazard_small=$((cx + 70))
        shaded "$L_WARN" "$L_WARN_HI" "$L_WARN_SH" "M$biohazard_small,490 l26,44 h-52 Z" 3 2 3
      fi
    done
  done
  lamp 950 120; lamp 1850 120 "$L_WARN"
  cables 880 1040 52 80
  wall_frame_front
}

floor_piece() { # SEQUENCE of tile kinds, 10 tiles of 200 px
  local seq=$1 i x k
  echo "<rect x=\"0\" y=\"0\" width=\"2000\" height=\"120\" fill=\"$L_FLOOR_SH\"/>"
  for ((i = 0; i < 10; i++)); do
    x=$((i * 200)); k=${seq:i:1}
    shaded "$L_FLOOR" "$L_FLOOR_HI" "$L_FLOOR_SH" "$(rrect $((x + 4)) 24 192 92 6)" 7 4 3
    case $k in
      v) flat "#22252d" "$(rrect $((x + 40)) 48 120 46 6)" 3
         for ((j = 0; j < 6; j++)); do echo "<rect x=\"$((x + 50 + j * 18))\" y=\"54\" width=\"8\" height=\"34\" rx=\"3\" fill=\"$L_FLOOR_SH\"/>"; done ;;
      s) stripes $((x + 16)) 52 168 36 18 ;;
      g) glow $((x + 100)) 70 70 "$L_GLOW" 0.35
         flat "$L_GLOW" "$(rrect $((x + 30)) 60 140 16 8)" 3 ;;
      d) flat "$L_FLOOR_SH" "$(ell $((x + 100)) 70 40 22)" 3
         line "M$((x + 70)),70 H$((x + 130)) M$((x + 100)),52 V88" 3
         echo "<ellipse cx=\"$((x + 100))\" cy=\"70\" rx=\"14\" ry=\"8\" fill=\"$C_SH\" opacity=\"0.7\"/>" ;;
      h) flat "$L_FLOOR_HI" "$(rrect $((x + 24)) 40 152 62 4)" 3
         line "M$((x + 60)),52 h80" 4 ; line "M$((x + 60)),66 h80" 4 ; line "M$((x + 60)),80 h80" 4 ;;
    esac
    bolt $((x + 16)) 36 3 "$L_FLOOR_HI"; bolt $((x + 184)) 36 3 "$L_FLOOR_HI"; bolt $((x + 16)) 104 3 "$L_FLOOR_HI"; bolt $((x + 184)) 104 3 "$L_FLOOR_HI"
  done
  # the walking lip: steel with a rim light, bolted every 50 px
  shaded "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH" "M-10,2 H2010 V22 H-10 Z" 5 3
  for ((i = 25; i < 2000; i += 50)); do echo "<rect x=\"$((i - 4))\" y=\"9\" width=\"8\" height=\"6\" rx=\"2\" fill=\"$E_STEEL_SH\"/>"; done
}

gate_flag() { # the gate barricade: striped boards on a post with a lamp; the banner is its own sprite
  local i
  echo "<ellipse cx=\"150\" cy=\"488\" rx=\"120\" ry=\"10\" fill=\"$INK\" opacity=\"0.3\"/>"
  # the pole and its foot
  tube "M150,470 V70" 16 "$E_STEEL" "$E_STEEL_HI" "$E_STEEL_SH"
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "M96,490 L112,458 H188 L204,490 Z" 5 3
  # the barricade: two striped boards on X legs
  tube "M40,480 L120,300 M120,480 L40,300" 12 "$E_GUN" "$E_GUN_HI" "$E_GUN_SH"
  tube "M180,480 L260,300 M260,480 L180,300" 12 "$E_GUN" "$E_GUN_HI" "$E_GUN_SH"
  stripes 16 300 268 46 22
  stripes 16 378 268 46 22
  echo "<rect x=\"18\" y=\"302\" width=\"264\" height=\"8\" fill=\"#ffffff\" opacity=\"0.25\"/>"
  echo "<rect x=\"18\" y=\"380\" width=\"264\" height=\"8\" fill=\"#ffffff\" opacity=\"0.25\"/>"
  # a plate for the distance numbers and a lamp on top
  shaded "#eef3f6" "#ffffff" "$E_STEEL" "$(rrect 90 222 120 56 8)" 5 3
  lamp 150 46
}

gate_banner() { # the gate banner alone, so the scene can wave it: drawn where it hangs on the
  # flag's pole, moved so its pole edge sits at the left of a 150x140 canvas
  echo "<g transform=\"translate(-150,-60)\">"
  # red cloth with a skull-and-claw mark, notched tail
  shaded "$L_RED" "$L_RED_HI" "$L_RED_SH" "M158,80 C200,70 240,92 286,80 L270,130 L290,182 C244,194 204,172 158,182 Z" 8 4
  flat "#ffffff" "$(ell 214 126 22 20)" 3
  echo "<circle cx=\"206\" cy=\"124\" r=\"5\" fill=\"$INK\"/><circle cx=\"222\" cy=\"124\" r=\"5\" fill=\"$INK\"/>"
  line "M206,138 h16 M210,134 v8 M218,134 v8" 2.5
  line "M186,104 L242,150 M242,104 L186,150" 5 "#ffffff"
  flat "#ffffff" "$(ell 214 126 22 20)" 3
  echo "<circle cx=\"206\" cy=\"124\" r=\"5\" fill=\"$INK\"/><circle cx=\"222\" cy=\"124\" r=\"5\" fill=\"$INK\"/>"
  echo "</g>"
}

cell_base() { # the pedestal and cap of the start tube
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "M10,330 L24,290 H216 L230,330 Z" 7 4
  stripes 30 302 180 16 12
  shaded "$L_PANEL" "$L_PANEL_HI" "$L_PANEL_SH" "$(rrect 18 18 204 40 10)" 7 4
  lamp 120 16 "$C_FILL"
  tube "M40,20 Q20,-10 0,0" 8 "$E_GUN" "$E_GUN_HI" "$E_GUN_SH"
  tube "M200,20 Q220,-10 240,0" 8 "$E_GUN" "$E_GUN_HI" "$E_GUN_SH"
  local i; for ((i = 40; i <= 200; i += 40)); do bolt $i 38 3; done
}

cell_glass_closed() {
  glow 120 175 110 "$C_FILL" 0.35
  echo "<rect x=\"32\" y=\"56\" width=\"176\" height=\"236\" fill=\"$L_GLOW\" opacity=\"0.3\"/>"
  echo "<rect x=\"32\" y=\"200\" width=\"176\" height=\"92\" fill=\"$C_FILL\" opacity=\"0.35\"/>"
  local i; for ((i = 0; i < 6; i++)); do echo "<circle cx=\"$((50 + i * 28))\" cy=\"$((270 - (i * 37) % 60))\" r=\"$((3 + i % 3))\" fill=\"none\" stroke=\"$C_HI\" stroke-width=\"2\"/>"; done
  echo "<rect x=\"46\" y=\"70\" width=\"14\" height=\"200\" rx=\"7\" fill=\"#ffffff\" opacity=\"0.5\"/>"
  echo "<rect x=\"68\" y=\"70\" width=\"6\" height=\"120\" rx=\"3\" fill=\"#ffffff\" opacity=\"0.4\"/>"
  echo "<rect x=\"32\" y=\"56\" width=\"176\" height=\"236\" fill=\"none\" stroke=\"$INK\" stroke-width=\"$OW\"/>"
  local x; for x in 90 150; do echo "<rect x=\"$((x - 3))\" y=\"56\" width=\"6\" height=\"236\" fill=\"$L_PANEL\" stroke=\"$INK\" stroke-width=\"2\"/>"; done
}

cell_glass_broken() {
  # jagged stumps of glass left at the top and bottom, shards on the floor
  flat "$L_GLOW" "M32,58 H208 V110 L190,84 L172,120 L150,78 L128,104 L104,70 L82,116 L60,80 L44,108 L32,90 Z" 3
  flat "$L_GLOW" "M32,290 V230 L50,262 L70,214 L92,256 L116,232 L140,266 L160,222 L184,258 L208,236 V290 Z" 3
  echo "<path d=\"M32,58 H208 V110 L190,84 L172,120 L150,78 L128,104 L104,70 L82,116 L60,80 L44,108 L32,90 Z\" fill=\"#ffffff\" opacity=\"0.35\"/>"
  local d
  for d in "M0,322 l16,-14 l8,16 Z" "M222,326 l14,-18 l6,18 Z" "M44,330 l20,-8 l-4,10 Z" "M180,330 l18,-10 l2,10 Z"; do flat "$L_GLOW" "$d" 2.5; done
  echo "<g fill=\"$C_FILL\" opacity=\"0.8\"><ellipse cx=\"120\" cy=\"288\" rx=\"70\" ry=\"6\"/></g>"
}

gen_lab() {
  canvas 2000 120
  floor_piece pvpspgpdph | sprite lab_floor_a lab/lab_floor_a.svg 2000 120
  floor_piece pphpvppsgp | sprite lab_floor_b lab/lab_floor_b.svg 2000 120
  canvas 2000 700
  wall_machines | sprite lab_wall_machines lab/lab_wall_machines.svg 2000 700
  wall_pipes | sprite lab_wall_pipes lab/lab_wall_pipes.svg 2000 700
  wall_windows | sprite lab_wall_windows lab/lab_wall_windows.svg 2000 700
  wall_warning | sprite lab_wall_warning lab/lab_wall_warning.svg 2000 700
  wall_specimens | sprite lab_wall_specimens lab/lab_wall_specimens.svg 2000 700
  wall_storage | sprite lab_wall_storage lab/lab_wall_storage.svg 2000 700
  canvas 300 500
  gate_flag | sprite lab_gate_flag lab/lab_gate_flag.svg 300 500
  canvas 150 140
  gate_banner | sprite lab_gate_banner lab/lab_gate_banner.svg 150 140 0.053 0.493
  canvas 240 340
  { cell_glass_closed; cell_base; } | sprite lab_cell lab/lab_cell.svg 240 340
  { cell_glass_broken; cell_base; } | sprite lab_cell_broken lab/lab_cell_broken.svg 240 340
}
