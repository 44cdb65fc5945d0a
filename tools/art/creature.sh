# The hero: a round toxic-green mutant with a bat wing, back nubs and three dangling tentacles,
# facing right. Body and face share one 160x150 canvas so the face sprite sits on the body at 0,0.

creature_body_parts() { # the body without the face
  tube "M58,112 C56,126 50,134 40,136" 12 "$C_FILL" "$C_HI" "$C_SH"
  tube "M80,118 C80,132 76,140 70,144" 12 "$C_FILL" "$C_HI" "$C_SH"
  tube "M102,114 C106,128 112,134 120,134" 12 "$C_FILL" "$C_HI" "$C_SH"
  # wing behind the back
  echo "<g transform=\"translate(5,2)\">"
  shaded "$C_SH" "$C_FILL" "#2c6b1e" "M46,62 C30,30 10,30 4,44 C12,46 14,52 10,60 C20,58 24,64 20,74 C30,70 36,76 36,84 Z" 5 3
  line "M44,64 L14,46 M42,70 L18,62" 2.5
  echo "</g><g transform=\"translate(0,3)\">"
  # back nubs
  shaded "$C_FILL" "$C_HI" "$C_SH" "M40,52 C34,36 38,28 44,26 C50,34 52,42 54,46 Z" 4 3
  shaded "$C_FILL" "$C_HI" "$C_SH" "M56,36 C54,20 60,12 66,10 C70,18 72,28 72,32 Z" 4 3
  shaded "$C_FILL" "$C_HI" "$C_SH" "M76,28 C78,14 86,8 92,8 C94,16 92,24 90,28 Z" 4 3
  echo "</g>"
  # body
  shaded "$C_FILL" "$C_HI" "$C_SH" "M30,92 C22,56 48,24 88,24 C124,24 146,52 142,84 C139,112 114,124 84,124 C54,124 36,114 30,92 Z" 10 6
  # spots and a gloss
  echo "<ellipse cx=\"50\" cy=\"84\" rx=\"7\" ry=\"5\" fill=\"$C_SH\" opacity=\"0.8\"/>"
  echo "<ellipse cx=\"62\" cy=\"100\" rx=\"4\" ry=\"3\" fill=\"$C_SH\" opacity=\"0.8\"/>"
  echo "<ellipse cx=\"44\" cy=\"70\" rx=\"3.5\" ry=\"3\" fill=\"$C_SH\" opacity=\"0.8\"/>"
  echo "<ellipse cx=\"64\" cy=\"42\" rx=\"12\" ry=\"6\" fill=\"#ffffff\" opacity=\"0.55\" transform=\"rotate(-25 64 42)\"/>"
  echo "<circle cx=\"80\" cy=\"36\" r=\"3\" fill=\"#ffffff\" opacity=\"0.7\"/>"
}

creature_face_idle_parts() {
  # blush
  echo "<ellipse cx=\"96\" cy=\"82\" rx=\"8\" ry=\"5\" fill=\"$C_MOUTH\" opacity=\"0.45\"/>"
  echo "<ellipse cx=\"134\" cy=\"80\" rx=\"5\" ry=\"4\" fill=\"$C_MOUTH\" opacity=\"0.45\"/>"
  # eyes
  flat "#ffffff" "$(ell 104 58 15 17)"
  flat "#ffffff" "$(ell 130 60 10 13)"
  echo "<circle cx=\"109\" cy=\"60\" r=\"8\" fill=\"$INK\"/><circle cx=\"133\" cy=\"62\" r=\"6\" fill=\"$INK\"/>"
  echo "<circle cx=\"112\" cy=\"56\" r=\"3\" fill=\"#ffffff\"/><circle cx=\"135\" cy=\"59\" r=\"2.2\" fill=\"#ffffff\"/>"
  # brows
  line "M92,38 Q102,34 112,38" 3.5
  # smile with a fang
  flat "$C_MOUTH" "M106,86 Q118,100 132,84 Q120,90 106,86 Z" 3.5
  flat "#ffffff" "M112,88 L115,95 L118,89 Z" 2
}

creature_face_eat_parts() {
  # happy shut eyes
  line "M92,60 Q104,46 116,60" 4.5
  line "M122,62 Q130,52 138,62" 4.5
  echo "<ellipse cx=\"94\" cy=\"76\" rx=\"8\" ry=\"5\" fill=\"$C_MOUTH\" opacity=\"0.5\"/>"
  # wide chomping mouth
  flat "$C_MOUTH_DK" "M96,80 C100,74 140,72 150,80 C152,100 136,116 118,114 C102,112 94,96 96,80 Z" 4
  flat "$C_MOUTH" "M104,104 C112,96 130,96 138,106 C130,114 112,114 104,104 Z" 0
  flat "#ffffff" "M102,80 L107,90 L112,79 Z M118,78 L123,89 L128,78 Z M134,78 L139,88 L144,79 Z" 2
  flat "#ffffff" "M112,111 L116,103 L120,112 Z M126,111 L130,103 L134,110 Z" 2
}

gen_creature() {
  canvas 160 150
  { creature_body_parts; } | sprite creature_body creature/creature_body.svg 160 150
  { echo '<g transform="translate(84,144) scale(1.05,0.92) translate(-84,-144)">'; creature_body_parts; echo '</g>'; } |
    sprite creature_body_squash creature/creature_body_squash.svg 160 150 0.5 0.5 true
  { echo '<g transform="translate(80,144) scale(0.95,1.05) translate(-80,-144)">'; creature_body_parts; echo '</g>'; } |
    sprite creature_body_stretch creature/creature_body_stretch.svg 160 150 0.5 0.5 true
  creature_face_idle_parts | sprite creature_face_idle creature/creature_face_idle.svg 160 150
  creature_face_eat_parts | sprite creature_face_eat creature/creature_face_eat.svg 160 150
  # Whole creature in one picture, for menus and the result screen.
  { creature_body_parts; creature_face_idle_parts; } | sprite creature_full creature/creature_full.svg 160 150 0.5 0.5 true
  {
    echo '<g transform="translate(80,80) rotate(168) translate(-80,-80)">'
    creature_body_parts
    line "M96,50 L112,66 M112,50 L96,66" 5
    line "M124,54 L136,66 M136,54 L124,66" 5
    flat "$C_MOUTH" "M108,90 Q120,86 132,90 L130,104 Q126,112 120,106 L118,94 Z" 3.5
    echo '</g>'
  } | sprite creature_dead creature/creature_dead.svg 160 150
  canvas 130 34
  echo "<ellipse cx=\"65\" cy=\"17\" rx=\"60\" ry=\"13\" fill=\"$INK\" opacity=\"0.35\"/>" |
    sprite creature_shadow creature/creature_shadow.svg 130 34
}
