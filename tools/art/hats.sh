# The 75 hats: worn on the creature's head and shown as icons in the shop and on box cards. Each
# set of three shares a theme (shape family and palette); gold hats (38 and up) get gold trim.
# Canvas 120x100; the hat's brim line sits at y 84, centred at x 60.

hat_brim() { # FILL HI SH: a flat ellipse brim under the crown
  shaded "$1" "$2" "$3" "$(ell 60 82 54 10)" 4 3
}
hat_band() { # COLOUR: the band where crown meets brim
  flat "$1" "M30,70 L90,70 L90,80 L30,80 Z" 3
}
gold_trim() { # a gold hat's studs
  echo "<circle cx=\"60\" cy=\"76\" r=\"5\" fill=\"$G_GOLD\" stroke=\"$INK\" stroke-width=\"2.5\"/>"
  echo "<circle cx=\"42\" cy=\"77\" r=\"3\" fill=\"$G_GOLD_HI\" stroke=\"$INK\" stroke-width=\"2\"/><circle cx=\"78\" cy=\"77\" r=\"3\" fill=\"$G_GOLD_HI\" stroke=\"$INK\" stroke-width=\"2\"/>"
}

# Shape families. Each takes FILL HI SH ACCENT.
shape_cone() { shaded "$1" "$2" "$3" "M28,84 L60,6 L92,84 Z" 6 4; flat "$4" "M34,70 L86,70 L90,84 L30,84 Z" 3; echo "<circle cx=\"60\" cy=\"8\" r=\"7\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"3\"/>"; }
shape_witch() { hat_brim "$1" "$2" "$3"; shaded "$1" "$2" "$3" "M38,80 C44,50 50,30 78,10 C70,30 72,56 82,80 Z" 6 4; hat_band "$4"; }
shape_jester() { shaded "$1" "$2" "$3" "M30,84 C26,50 10,40 6,26 C30,30 44,44 60,60 C76,44 90,30 114,26 C110,40 94,50 90,84 Z" 6 4
  shaded "$4" "$4" "$3" "M60,60 C58,40 56,22 60,8 C66,22 64,40 60,60 Z" 3 2
  for c in "6 26" "114 26" "60 8"; do read -r p q <<<"$c"; echo "<circle cx=\"$p\" cy=\"$q\" r=\"7\" fill=\"$G_GOLD\" stroke=\"$INK\" stroke-width=\"3\"/>"; done; }
shape_crown() { shaded "$1" "$2" "$3" "M24,84 L20,30 L42,54 L60,18 L78,54 L100,30 L96,84 Z" 6 4; flat "$4" "M26,70 L94,70 L96,84 L24,84 Z" 3
  for x in 40 60 80; do echo "<circle cx=\"$x\" cy=\"77\" r=\"4.5\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"2.5\"/>"; done; echo "<circle cx=\"60\" cy=\"77\" r=\"5\" fill=\"#e04848\" stroke=\"$INK\" stroke-width=\"2.5\"/>"; }
shape_tiara() { shaded "$1" "$2" "$3" "M18,84 C24,72 38,66 44,64 L50,36 L60,52 L70,36 L76,64 C82,66 96,72 102,84 C80,76 40,76 18,84 Z" 4 3; echo "<circle cx=\"60\" cy=\"66\" r=\"7\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"3\"/><circle cx=\"50\" cy=\"34\" r=\"4\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"2\"/><circle cx=\"70\" cy=\"34\" r=\"4\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"2\"/>"; }
shape_cap() { shaded "$1" "$2" "$3" "M26,80 C24,46 44,30 62,30 C84,30 98,48 96,80 Z" 6 4; shaded "$1" "$2" "$3" "M84,74 C98,72 114,74 118,82 C108,86 92,86 80,82 Z" 3 2
  line "M60,32 L60,78" 2.5; echo "<circle cx=\"60\" cy=\"32\" r=\"4\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"2\"/>"; flat "$4" "M34,56 C44,52 56,52 62,58 L56,70 C48,66 40,66 34,68 Z" 2.5; }
shape_peak() { shaded "$1" "$2" "$3" "M22,64 C20,44 40,36 62,36 C86,36 102,44 100,64 L90,74 L32,74 Z" 6 4; flat "$4" "M30,66 L92,66 L92,76 L30,76 Z" 3; shaded "#2a2a36" "#4a4a5c" "#15151c" "M36,74 L86,74 C84,84 40,86 36,74 Z" 3 2
  echo "<circle cx=\"61\" cy=\"52\" r=\"7\" fill=\"$G_GOLD\" stroke=\"$INK\" stroke-width=\"3\"/>"; }
shape_tophat() { hat_brim "$1" "$2" "$3"; shaded "$1" "$2" "$3" "M36,80 L38,14 C52,10 70,10 84,14 L86,80 Z" 6 4; hat_band "$4"; }
shape_bowler() { hat_brim "$1" "$2" "$3"; shaded "$1" "$2" "$3" "M32,80 C28,40 44,26 60,26 C78,26 94,40 88,80 Z" 6 4; hat_band "$4"; }
shape_fedora() { hat_brim "$1" "$2" "$3"; shaded "$1" "$2" "$3" "M32,80 C30,50 36,30 48,26 C54,34 66,34 72,26 C86,30 92,50 88,80 Z" 6 4; hat_band "$4"; line "M60,36 L60,56" 2.5; }
shape_toque() { shaded "$1" "$2" "$3" "M34,84 L34,56 C14,50 18,22 36,24 C38,8 58,4 64,16 C74,4 96,10 92,26 C108,28 106,52 86,56 L86,84 Z" 6 4; flat "$4" "M34,70 L86,70 L86,84 L34,84 Z" 3; }
shape_wide() { shaded "$1" "$2" "$3" "$(ell 60 78 58 14)" 5 3; shaded "$1" "$2" "$3" "M36,76 C34,46 46,34 60,34 C74,34 86,46 84,76 Z" 6 4; flat "$4" "M36,64 L84,64 L84,74 L36,74 Z" 3; }
shape_cowboy() { shaded "$1" "$2" "$3" "M4,66 C20,84 100,84 116,66 C110,90 10,90 4,66 Z" 4 3; shaded "$1" "$2" "$3" "M30,76 C28,44 38,24 50,30 C56,36 64,36 70,30 C82,24 92,44 90,76 Z" 6 4; flat "$4" "M30,64 L90,64 L90,74 L30,74 Z" 3; }
shape_kasa() { shaded "$1" "$2" "$3" "M4,82 L60,18 L116,82 C90,90 30,90 4,82 Z" 6 4; line "M60,20 L34,84 M60,20 L86,84 M60,20 L60,86" 2; echo "<circle cx=\"60\" cy=\"20\" r=\"5\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"2.5\"/>"; }
shape_dome() { shaded "$1" "$2" "$3" "M18,84 C16,40 36,16 60,16 C84,16 104,40 102,84 Z" 7 4; flat "$4" "M18,72 L102,72 L102,84 L18,84 Z" 3; }
shape_visor() { shaded "$1" "$2" "$3" "M18,84 C16,40 36,16 60,16 C84,16 104,40 102,84 Z" 7 4; shaded "$4" "#ffffff" "$3" "M40,40 C50,34 92,34 100,44 L100,64 C90,70 52,70 40,64 Z" 4 3; }
shape_beanie() { shaded "$1" "$2" "$3" "M24,80 C22,44 40,24 60,24 C80,24 98,44 96,80 Z" 6 4; shaded "$4" "$2" "$3" "M20,66 L100,66 L100,84 L20,84 Z" 4 3; line "M34,68 L34,82 M46,68 L46,82 M58,68 L58,82 M70,68 L70,82 M82,68 L82,82" 2; }
shape_bobble() { shape_beanie "$@"; shaded "$4" "#ffffff" "$3" "$(ell 60 20 14 13)" 4 3; }
shape_propeller() { shape_beanie "$@"; line "M60,24 L60,12" 4; shaded "#e04848" "#ff8a80" "#9c2b2b" "M60,12 C46,4 30,8 28,12 C34,16 50,16 60,12 Z" 2 2; shaded "#3a8fe0" "#8ac4ff" "#245a9c" "M60,12 C74,4 90,8 92,12 C86,16 70,16 60,12 Z" 2 2; }
shape_ushanka() { shape_beanie "$@"; shaded "$4" "$2" "$3" "M14,60 L28,60 L28,96 C20,96 14,90 14,84 Z" 3 2; shaded "$4" "$2" "$3" "M92,60 L106,60 L106,84 C106,90 100,96 92,96 Z" 3 2; }
shape_hood() { shaded "$1" "$2" "$3" "M14,90 C8,40 30,12 60,12 C90,12 112,40 106,90 L96,90 C96,60 84,48 60,48 C36,48 24,60 24,90 Z" 6 4; flat "$4" "M30,58 L90,58 L90,66 L30,66 Z" 3; }
shape_band() { flat "$1" "M20,62 C40,56 80,56 100,62 L100,80 C80,74 40,74 20,80 Z" 4; flat "$4" "M20,68 C40,62 80,62 100,68 L100,72 C80,66 40,66 20,72 Z" 0; }
shape_bandana() { shaded "$1" "$2" "$3" "M20,80 C18,44 40,28 60,28 C80,28 102,44 100,80 Z" 6 4; shaded "$1" "$2" "$3" "M100,70 L118,62 L114,80 L100,80 Z" 3 2
  for c in "44 50" "64 44" "80 58" "52 66"; do read -r p q <<<"$c"; echo "<circle cx=\"$p\" cy=\"$q\" r=\"4\" fill=\"$4\"/>"; done; }
shape_tricorne() { shaded "$1" "$2" "$3" "M28,72 C26,36 44,22 60,22 C76,22 94,36 92,72 Z" 6 4; shaded "$1" "$2" "$3" "M4,50 C24,70 96,70 116,50 L104,88 C80,78 40,78 16,88 Z" 5 3; line "M8,54 C36,74 84,74 112,54" 4 "$4"; }
shape_skull() { shape_tricorne "$@"; flat "#f3ecd8" "$(ell 60 50 9 8)" 2.5; line "M50,62 L70,70 M70,62 L50,70" 3 "#f3ecd8"; }
shape_ears() { shaded "$1" "$2" "$3" "M30,84 C20,50 22,8 36,6 C48,8 48,50 46,84 Z" 5 3; shaded "$1" "$2" "$3" "M74,84 C72,50 72,8 84,6 C98,8 100,50 90,84 Z" 5 3
  flat "$4" "M34,70 C30,46 32,20 36,16 C42,20 42,46 40,70 Z" 0; flat "$4" "M80,70 C78,46 80,20 84,16 C88,20 90,46 86,70 Z" 0; shape_band "$1" "$2" "$3" "$3"; }
shape_catears() { shaded "$1" "$2" "$3" "M24,80 L30,24 L58,66 Z" 5 3; shaded "$1" "$2" "$3" "M96,80 L90,24 L62,66 Z" 5 3; flat "$4" "M32,68 L34,38 L50,64 Z" 0; flat "$4" "M88,68 L86,38 L70,64 Z" 0; shape_band "$1" "$2" "$3" "$3"; }
shape_horns() { shaded "$1" "$2" "$3" "M24,80 C10,60 8,30 20,10 C24,34 34,54 46,70 Z" 5 3; shaded "$1" "$2" "$3" "M96,80 C110,60 112,30 100,10 C96,34 86,54 74,70 Z" 5 3; shape_band "$4" "$4" "$3" "$3"; }
shape_hornhelm() { shape_dome "$1" "$2" "$3" "$4"; shaded "#f3ecd8" "#ffffff" "#cfc4a6" "M20,58 C4,48 2,24 12,8 C16,28 26,40 34,44 Z" 4 3; shaded "#f3ecd8" "#ffffff" "#cfc4a6" "M100,58 C116,48 118,24 108,8 C104,28 94,40 86,44 Z" 4 3; }
shape_winghelm() { shape_dome "$1" "$2" "$3" "$4"; shaded "#ffffff" "#ffffff" "#c9d4e6" "M20,56 C4,40 2,22 6,8 C16,20 24,34 30,44 Z" 3 2; shaded "#ffffff" "#ffffff" "#c9d4e6" "M100,56 C116,40 118,22 114,8 C104,20 96,34 90,44 Z" 3 2; }
shape_plume() { shape_visor "$1" "$2" "$3" "$4"; shaded "#e04848" "#ff8a80" "#9c2b2b" "M58,18 C50,0 74,-2 96,6 C84,8 70,12 66,20 Z" 3 2; }
shape_antenna() { shape_cap "$@"; line "M60,30 L60,6" 4; echo "<circle cx=\"60\" cy=\"6\" r=\"6\" fill=\"#e04848\" stroke=\"$INK\" stroke-width=\"3\"/>"; }
shape_antennae() { shape_band "$1" "$2" "$3" "$4"; line "M44,62 C40,40 30,26 22,16" 4; line "M76,62 C80,40 90,26 98,16" 4; echo "<circle cx=\"22\" cy=\"14\" r=\"8\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"3\"/><circle cx=\"98\" cy=\"14\" r=\"8\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"3\"/>"; }
shape_ufo() { shaded "$4" "#ffffff" "$3" "M40,56 C40,30 80,30 80,56 Z" 4 3; shaded "$1" "$2" "$3" "$(ell 60 64 54 14)" 5 3; for x in 30 60 90; do echo "<circle cx=\"$x\" cy=\"68\" r=\"4\" fill=\"$G_GOLD\" stroke=\"$INK\" stroke-width=\"2\"/>"; done; }
shape_robot() { shaded "$1" "$2" "$3" "M22,86 L22,26 L98,26 L98,86 Z" 6 4; flat "$4" "M32,40 L88,40 L88,58 L32,58 Z" 3; echo "<circle cx=\"46\" cy=\"49\" r=\"5\" fill=\"#ffffff\"/><circle cx=\"74\" cy=\"49\" r=\"5\" fill=\"#ffffff\"/>"; line "M60,26 L60,10" 4; echo "<circle cx=\"60\" cy=\"8\" r=\"5\" fill=\"#e04848\" stroke=\"$INK\" stroke-width=\"3\"/>"; }
shape_goggles() { shape_band "$1" "$2" "$3" "$3"; for x in 42 78; do shaded "$4" "#ffffff" "$3" "$(ell $x 66 16 14)" 3 2; echo "<circle cx=\"$x\" cy=\"66\" r=\"8\" fill=\"#ffffff\" opacity=\"0.6\"/>"; done; }
shape_laser() { shape_band "$1" "$2" "$3" "$3"; shaded "$4" "#ffffff" "$3" "M22,56 C40,50 80,50 98,56 L98,76 C80,70 40,70 22,76 Z" 3 2; line "M30,64 L90,64" 3 "#ffffff"; }
shape_jar() { flat "$4" "M26,74 L94,74 L94,86 L26,86 Z" 3; echo "<path d=\"M30,74 C24,40 34,14 60,14 C86,14 96,40 90,74 Z\" fill=\"#bfeaff\" fill-opacity=\"0.55\" stroke=\"$INK\" stroke-width=\"4\"/>"; shaded "$1" "$2" "$3" "M40,66 C34,48 44,32 60,34 C76,32 86,48 80,66 Z" 4 3; line "M50,44 C56,50 52,58 60,60 M68,40 C64,50 72,54 70,62" 2.5; }
shape_tube() { shaded "#bfeaff" "#ffffff" "#7fb4cc" "M44,84 L44,20 L76,20 L76,84 Z" 4 3; flat "$1" "M44,52 L76,52 L76,84 L44,84 Z" 3; flat "$4" "M40,14 L80,14 L80,22 L40,22 Z" 3; for c in "54 62" "66 72"; do read -r p q <<<"$c"; echo "<circle cx=\"$p\" cy=\"$q\" r=\"4\" fill=\"#ffffff\" opacity=\"0.7\"/>"; done; }
shape_diving() { shaded "$1" "$2" "$3" "M16,86 C12,40 34,14 60,14 C86,14 108,40 104,86 Z" 7 4; shaded "#bfeaff" "#ffffff" "#7fb4cc" "$(ell 60 54 22 20)" 3 2; for c in "24 54" "96 54" "60 22"; do read -r p q <<<"$c"; echo "<circle cx=\"$p\" cy=\"$q\" r=\"5\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"2.5\"/>"; done; }
shape_fish() { shaded "$1" "$2" "$3" "M16,70 C30,34 84,30 100,60 L116,44 L114,84 L100,72 C84,92 30,92 16,70 Z" 6 4; echo "<circle cx=\"34\" cy=\"62\" r=\"7\" fill=\"#ffffff\" stroke=\"$INK\" stroke-width=\"3\"/><circle cx=\"35\" cy=\"62\" r=\"3\" fill=\"$INK\"/>"; line "M60,46 C66,60 66,70 60,82" 3 "$4"; }
shape_nemes() { shaded "$1" "$2" "$3" "M22,96 C18,50 32,20 60,20 C88,20 102,50 98,96 L84,96 L84,60 L36,60 L36,96 Z" 6 4; line "M30,36 L90,36 M26,50 L94,50 M24,66 L36,66 M84,66 L96,66 M24,80 L36,80 M84,80 L96,80" 4 "$4"; }
shape_cobra() { shape_crown "$1" "$2" "$3" "$4"; shaded "#3fae4a" "#8ee08a" "#24702c" "M60,46 C48,38 50,18 60,14 C70,18 72,38 60,46 Z" 3 2; echo "<circle cx=\"56\" cy=\"24\" r=\"2\" fill=\"$INK\"/><circle cx=\"64\" cy=\"24\" r=\"2\" fill=\"$INK\"/>"; }
shape_jackal() { shaded "$1" "$2" "$3" "M24,86 C20,56 30,40 38,36 L40,4 L54,30 L66,30 L80,4 L82,36 C90,40 100,56 96,86 Z" 6 4; flat "$4" "M36,60 L50,54 L50,62 Z M84,60 L70,54 L70,62 Z" 2.5; }
shape_halo() { echo "<ellipse cx=\"60\" cy=\"30\" rx=\"40\" ry=\"12\" fill=\"none\" stroke=\"$INK\" stroke-width=\"14\"/><ellipse cx=\"60\" cy=\"30\" rx=\"40\" ry=\"12\" fill=\"none\" stroke=\"$1\" stroke-width=\"8\"/>"; glow 60 30 50 "$2" 0.6; }
shape_feathers() { for a in -40 -20 0 20 40; do echo "<g transform=\"rotate($a 60 84)\">"; shaded "$1" "$2" "$3" "M52,80 C46,50 52,20 60,8 C68,20 74,50 68,80 Z" 3 2; echo "</g>"; done; shape_band "$4" "$4" "$3" "$3"; }
shape_bear() { shape_beanie "$1" "$2" "$3" "$1"; shaded "$1" "$2" "$3" "$(ell 30 30 13 12)" 3 2; shaded "$1" "$2" "$3" "$(ell 90 30 13 12)" 3 2; flat "$4" "$(ell 30 30 6 6)" 0; flat "$4" "$(ell 90 30 6 6)" 0; }
shape_dragonskull() { shaded "$1" "$2" "$3" "M14,86 C10,44 36,22 60,22 C84,22 110,44 106,86 L90,72 L74,86 L60,74 L46,86 L30,72 Z" 6 4; echo "<circle cx=\"44\" cy=\"52\" r=\"8\" fill=\"$INK\"/><circle cx=\"76\" cy=\"52\" r=\"8\" fill=\"$INK\"/><circle cx=\"44\" cy=\"52\" r=\"3\" fill=\"$4\"/><circle cx=\"76\" cy=\"52\" r=\"3\" fill=\"$4\"/>"; shaded "#f3ecd8" "#ffffff" "#cfc4a6" "M26,36 C14,26 14,12 20,4 C26,16 34,22 40,26 Z" 3 2; shaded "#f3ecd8" "#ffffff" "#cfc4a6" "M94,36 C106,26 106,12 100,4 C94,16 86,22 80,26 Z" 3 2; }
shape_phoenix() { shaded "$1" "$2" "$3" "M30,84 C26,60 30,40 40,30 C40,44 46,50 50,54 C48,34 54,14 64,4 C64,24 68,40 74,50 C76,40 84,32 94,28 C88,44 94,64 90,84 Z" 6 4; flat "$4" "M40,70 L80,70 L84,84 L36,84 Z" 3; }
shape_coil() { shape_cap "$1" "$2" "$3" "$1"; for y in 10 18 26; do echo "<ellipse cx=\"60\" cy=\"$y\" rx=\"12\" ry=\"4\" fill=\"none\" stroke=\"#d08a3a\" stroke-width=\"4\"/>"; done; glow 60 6 20 "$4" 0.9; line "M52,4 L46,-4 M68,4 L76,-2" 3 "$4"; }
shape_eyestalk() { shape_band "$1" "$2" "$3" "$3"; tube "M60,64 C56,44 66,30 60,20" 10 "$1" "$2" "$3"; shaded "#ffffff" "#ffffff" "#d6def5" "$(ell 60 18 14 13)" 3 2; echo "<circle cx=\"63\" cy=\"18\" r=\"7\" fill=\"$4\"/><circle cx=\"64\" cy=\"18\" r=\"3.5\" fill=\"$INK\"/>"; }
shape_star() { shape_band "$1" "$2" "$3" "$3"; for c in "36 48 10" "60 30 14" "84 48 10"; do read -r p q r <<<"$c"; shaded "$1" "$2" "$3" "$(awk -v cx="$p" -v cy="$q" -v r="$r" 'BEGIN{pi=3.14159265; s=""; for(i=0;i<10;i++){a=-pi/2+i*pi/5; rr=(i%2==0)?r:r*0.45; s=s sprintf("%s%g,%g ", (i==0?"M":"L"), cx+rr*cos(a), cy+rr*sin(a))} print s "Z"}')" 3 2; done; }
shape_moon() { shape_band "$1" "$2" "$3" "$3"; shaded "$1" "$2" "$3" "M70,20 C50,22 44,48 60,60 C40,62 30,40 42,24 C50,14 62,14 70,20 Z" 3 2; echo "<circle cx=\"60\" cy=\"66\" r=\"5\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"2.5\"/>"; }
shape_sun() { for a in 0 30 60 90 120 150 180 210 240 270 300 330; do echo "<path d=\"M56,50 L60,12 L64,50 Z\" fill=\"$4\" stroke=\"$INK\" stroke-width=\"2.5\" transform=\"rotate($a 60 50)\"/>"; done; shaded "$1" "$2" "$3" "$(ell 60 50 22 22)" 4 3; shape_band "$1" "$2" "$3" "$3"; }
shape_question() { shape_beanie "$1" "$2" "$3" "$4"; echo "<text x=\"60\" y=\"58\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"36\" text-anchor=\"middle\" fill=\"#ffffff\" stroke=\"$INK\" stroke-width=\"2.5\">?</text>"; }
shape_dice() { shaded "$1" "$2" "$3" "M26,84 L26,30 L60,16 L94,30 L94,84 L60,96 Z" 5 3; line "M26,30 L60,44 L94,30 M60,44 L60,96" 3
  for c in "43 60" "77 52" "77 72" "60 30"; do read -r p q <<<"$c"; echo "<circle cx=\"$p\" cy=\"$q\" r=\"5\" fill=\"$4\"/>"; done; }
shape_sweat() { shape_band "$1" "$2" "$3" "$4"; flat "#ffffff" "M54,60 L66,60 L66,74 L54,74 Z" 2.5; flat "$4" "M57,63 L63,63 L63,71 L57,71 Z" 0; }
shape_football() { shape_dome "$1" "$2" "$3" "$1"; line "M60,16 L60,72" 6 "$4"; line "M82,70 L106,70 M84,80 L106,80 M104,66 L104,86" 4; }
shape_officer() { shape_peak "$@"; }
shape_beret() { shaded "$1" "$2" "$3" "M16,74 C10,48 40,34 70,36 C100,38 112,54 104,70 C90,80 30,82 16,74 Z" 6 4; flat "$4" "M24,70 C40,76 90,76 100,68 L100,76 C90,84 40,84 24,78 Z" 3; echo "<circle cx=\"86\" cy=\"54\" r=\"6\" fill=\"$G_GOLD\" stroke=\"$INK\" stroke-width=\"2.5\"/>"; }
shape_sailor() { shaded "#ffffff" "#ffffff" "#c9d4e6" "M22,80 C20,50 38,40 60,40 C82,40 100,50 98,80 Z" 5 3; flat "$4" "M22,68 L98,68 L98,80 L22,80 Z" 3; shaded "$1" "$2" "$3" "M50,42 C50,34 70,34 70,42 Z" 2 2; }
shape_surgical() { shaded "$1" "$2" "$3" "M18,80 C14,44 38,28 60,28 C82,28 106,44 102,80 C80,74 40,74 18,80 Z" 6 4; line "M30,54 C50,50 70,50 90,54" 2.5 "$4"; flat "$4" "M96,74 L114,82 L110,92 L94,84 Z" 2.5; }
shape_chef() { shape_toque "$@"; }
shape_drumstick() { shaded "$M_MEAT" "$M_MEAT_HI" "$M_MEAT_SH" "M24,74 C14,40 50,14 82,30 C98,40 92,66 72,76 C56,84 30,86 24,74 Z" 6 4; tube "M82,34 L100,16" 10 "$M_BONE" "#ffffff" "$M_BONE_SH"; echo "<circle cx=\"104\" cy=\"12\" r=\"7\" fill=\"$M_BONE\" stroke=\"$INK\" stroke-width=\"3\"/>"; flat "$4" "M26,70 L90,70 L90,84 L26,84 Z" 3; }
shape_butcher() { shape_cap "$@"; }
shape_paper() { shape_crown "$@"; }
shape_scarecrow() { shape_wide "$@"; for c in "30 84" "44 90" "80 90" "94 84"; do read -r p q <<<"$c"; line "M$p,80 L$(( p - 4 )),$q" 3 "#e8c860"; done; flat "#c84a4a" "M40,56 L52,56 L52,66 L40,66 Z" 2; }
shape_farmer() { shape_cap "$@"; }
shape_baseball() { shape_cap "$@"; }
shape_sombrero() { shaded "$1" "$2" "$3" "$(ell 60 78 60 16)" 5 3; shaded "$1" "$2" "$3" "M40,76 C40,40 48,20 60,20 C72,20 80,40 80,76 Z" 6 4; line "M8,78 C40,96 80,96 112,78" 4 "$4"; flat "$4" "M40,62 L80,62 L80,70 L40,70 Z" 2.5; }
shape_sheriff() { shape_cowboy "$@"; shaded "$G_GOLD" "$G_GOLD_HI" "$G_EDGE" "$(awk 'BEGIN{pi=3.14159265; s=""; for(i=0;i<10;i++){a=-pi/2+i*pi/5; rr=(i%2==0)?10:4.5; s=s sprintf("%s%g,%g ", (i==0?"M":"L"), 60+rr*cos(a), 50+rr*sin(a))} print s "Z"}')" 2 2; }
shape_earmuffs() { line "M22,70 C22,24 98,24 98,70" 6; for x in 22 98; do shaded "$4" "#ffffff" "$3" "$(ell $x 72 15 16)" 4 3; done; }
shape_army() { shape_dome "$1" "$2" "$3" "$4"; for c in "40 44" "68 36" "80 58" "52 60"; do read -r p q <<<"$c"; echo "<ellipse cx=\"$p\" cy=\"$q\" rx=\"7\" ry=\"4\" fill=\"$3\" opacity=\"0.8\"/>"; done; }
shape_kabuto() { shape_dome "$1" "$2" "$3" "$4"; shaded "$G_GOLD" "$G_GOLD_HI" "$G_EDGE" "M60,30 C46,20 34,6 30,0 C44,6 54,10 60,18 C66,10 76,6 90,0 C86,6 74,20 60,30 Z" 3 2; flat "$3" "M10,74 L24,66 L24,86 L10,90 Z M110,74 L96,66 L96,86 L110,90 Z" 3; }
shape_knight() { shape_visor "$1" "$2" "$3" "$3"; line "M46,48 L96,48 M46,56 L96,56" 3; }
shape_astronaut() { shaded "#ffffff" "#ffffff" "#c9d4e6" "M16,86 C12,40 34,12 60,12 C86,12 108,40 104,86 Z" 7 4; shaded "$4" "#ffffff" "$3" "M30,44 C40,30 84,30 94,44 L94,66 C84,76 40,76 30,66 Z" 4 3; echo "<ellipse cx=\"46\" cy=\"46\" rx=\"8\" ry=\"5\" fill=\"#ffffff\" opacity=\"0.7\"/>"; }
shape_emperor() { shape_crown "$@"; shaded "#8e2fb8" "#c07ae0" "#5c1e7a" "M34,70 C34,40 86,40 86,70 Z" 3 2; echo "<circle cx=\"60\" cy=\"30\" r=\"7\" fill=\"#e04848\" stroke=\"$INK\" stroke-width=\"3\"/>"; }
shape_jarl() { shape_hornhelm "$1" "$2" "$3" "$4"; flat "$3" "M56,40 L64,40 L66,86 L54,86 Z" 2.5; }
shape_paladin() { shape_visor "$1" "$2" "$3" "$4"; shaded "$G_GOLD" "$G_GOLD_HI" "$G_EDGE" "M56,18 L64,18 L64,30 L76,30 L76,38 L64,38 L64,60 L56,60 L56,38 L44,38 L44,30 L56,30 Z" 2 2; }

# hat number, shape, fill, highlight, shade, accent
HATS="
0 goggles #6b7682 #9aa6b2 #3a3f4a #7fe3ff
1 surgical #5ec2a8 #9ae6d2 #2f8a74 #ffffff
2 tube #7bd63a #c4f57a #3f8f2a #9aa6b2
3 chef #ffffff #ffffff #c9d4e6 #e04848
4 butcher #c84a4a #ff8a80 #8a2b2b #ffffff
5 drumstick #e2557a #f07a80 #9c2d4f #ffffff
6 cone #e05ab0 #ff9ad8 #9c2d78 #ffcc33
7 paper #ffe07a #fff0a0 #d0a030 #3a8fe0
8 propeller #3a8fe0 #8ac4ff #245a9c #ffcc33
9 wide #e8c860 #fff0a0 #b8922c #c84a4a
10 farmer #4a8f3a #8ad06a #2a5a20 #ffffff
11 scarecrow #9c7a3a #c8a060 #6b5020 #c84a4a
12 bandana #d9434f #f07a80 #a02a36 #ffffff
13 tricorne #3a3f4a #5c6370 #262a32 #ffcc33
14 skull #1d2a44 #3c4d63 #111827 #ffcc33
15 cowboy #a86a3a #d09060 #6b4020 #3a3f4a
16 sheriff #6b4a2a #9c7a50 #402a14 #3a3f4a
17 sombrero #e8b030 #ffe07a #b88a12 #e04848
18 bobble #e04848 #ff8a80 #9c2b2b #ffffff
19 earmuffs #3a8fe0 #8ac4ff #245a9c #ff9ad8
20 ushanka #8a5a3b #b07a55 #603c26 #c8b8a0
21 baseball #3a8fe0 #8ac4ff #245a9c #e04848
22 sweat #f2c230 #ffe07a #b88a12 #e04848
23 football #c84a4a #ff8a80 #8a2b2b #ffffff
24 army #6b7a3a #8d9c55 #4b5727 #3a3f4a
25 beret #8e2f3a #b8505a #621e27 #ffcc33
26 officer #4b5727 #6b7a3a #2f3818 #c84a4a
27 tophat #2a2a36 #4a4a5c #15151c #e04848
28 bowler #6b4a2a #9c7a50 #402a14 #2a2a36
29 fedora #9aa6b2 #d0d8e0 #6b7682 #2a2a36
30 witch #3a2a5a #6a4a9a #1f1633 #7bd63a
31 cone #3a4ab0 #7a8ae0 #1f2a70 #ffcc33
32 jester #e04848 #ff8a80 #9c2b2b #7bd63a
33 sailor #3a8fe0 #8ac4ff #245a9c #1d2a44
34 diving #c98a12 #ffcc33 #8a5a0a #9aa6b2
35 fish #3aa7a3 #7fd6cf #247370 #ffcc33
36 question #8e2fb8 #c07ae0 #5c1e7a #ffcc33
37 dice #ffffff #ffffff #c9d4e6 #d9434f
38 crown #ffcc33 #fff0a0 #c98a12 #3a8fe0
39 tiara #d0d8e0 #ffffff #9aa6b2 #ff9ad8
40 emperor #ffcc33 #fff0a0 #c98a12 #e04848
41 hornhelm #9aa6b2 #d0d8e0 #6b7682 #ffcc33
42 winghelm #d0d8e0 #ffffff #9aa6b2 #ffcc33
43 jarl #ffcc33 #fff0a0 #c98a12 #8e2f3a
44 kabuto #8e2f3a #b8505a #621e27 #ffcc33
45 hood #2a2a36 #4a4a5c #15151c #ffcc33
46 kasa #ffcc33 #fff0a0 #c98a12 #e04848
47 knight #9aa6b2 #d0d8e0 #6b7682 #3a3f4a
48 plume #d0d8e0 #ffffff #9aa6b2 #3a3f4a
49 paladin #ffffff #ffffff #c9d4e6 #7fe3ff
50 nemes #ffcc33 #fff0a0 #c98a12 #3a4ab0
51 cobra #ffcc33 #fff0a0 #c98a12 #3a8fe0
52 jackal #2a2a36 #4a4a5c #15151c #ffcc33
53 astronaut #ffffff #ffffff #c9d4e6 #ffcc33
54 antennae #7bd63a #c4f57a #3f8f2a #e05ab0
55 ufo #9aa6b2 #d0d8e0 #6b7682 #7fe3ff
56 robot #9aa6b2 #d0d8e0 #6b7682 #7fe3ff
57 antenna #ffcc33 #fff0a0 #c98a12 #3a8fe0
58 laser #2a2a36 #4a4a5c #15151c #e04848
59 halo #ffcc33 #fff0a0 #c98a12 #ffffff
60 horns #e04848 #ff8a80 #9c2b2b #2a2a36
61 feathers #ffffff #ffffff #c9d4e6 #ffcc33
62 ears #ffffff #ffffff #c9d4e6 #ff9ad8
63 catears #f2a030 #ffd080 #b86a12 #ff9ad8
64 bear #8a5a3b #b07a55 #603c26 #e8b48a
65 horns #3fae4a #8ee08a #24702c #ffcc33
66 dragonskull #f3ecd8 #ffffff #cfc4a6 #e04848
67 phoenix #f26a30 #ffb080 #b83a12 #ffcc33
68 jar #e2557a #f5a0b8 #9c2d4f #9aa6b2
69 coil #9aa6b2 #d0d8e0 #6b7682 #7fe3ff
70 eyestalk #7bd63a #c4f57a #3f8f2a #e04848
71 star #ffcc33 #fff0a0 #c98a12 #3a4ab0
72 moon #d0d8e0 #ffffff #9aa6b2 #7fe3ff
73 sun #ffcc33 #fff0a0 #c98a12 #f26a30
74 dice #ffcc33 #fff0a0 #c98a12 #1d1a2b
"

gen_hats() {
  echo "$HATS" | while read -r n shape fill hi sh accent; do
    [ -n "$n" ] || continue
    canvas 120 100
    {
      "shape_$shape" "$fill" "$hi" "$sh" "$accent"
      [ "$n" -ge 38 ] && [ "$shape" != halo ] && gold_trim
      true
    } | sprite "$(printf 'hat_%02d' "$n")" "$(printf 'hats/hat_%02d.svg' "$n")" 120 100
  done
}
