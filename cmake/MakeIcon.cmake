# Puts the creature's art (CREATURE, an SVG) on a square rounded tile and writes it to OUT.
file(READ "${CREATURE}" art)
string(REGEX MATCH "viewBox=\"0 0 ([0-9.]+) ([0-9.]+)\"" box "${art}")
set(w ${CMAKE_MATCH_1})
set(h ${CMAKE_MATCH_2})
if(NOT w OR NOT h)
  message(FATAL_ERROR "${CREATURE}: no viewBox")
endif()
string(REGEX REPLACE "^.*<svg[^>]*>" "" inner "${art}")
string(REGEX REPLACE "</svg>[ \t\r\n]*$" "" inner "${inner}")
string(REGEX REPLACE "<!--[^>]*-->" "" inner "${inner}")
# The tile is 200 units square; the art fits 170 of them, centred (the nested viewBox scales it).
file(WRITE "${OUT}" "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 200 200\">
<defs><linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#3b3361\"/><stop offset=\"1\" stop-color=\"#1d1a2b\"/></linearGradient></defs>
<rect x=\"6\" y=\"6\" width=\"188\" height=\"188\" rx=\"36\" fill=\"url(#tile)\"/>
<rect x=\"6\" y=\"6\" width=\"188\" height=\"188\" rx=\"36\" fill=\"none\" stroke=\"#7bd63a\" stroke-width=\"6\"/>
<svg x=\"15\" y=\"19\" width=\"170\" height=\"170\" viewBox=\"0 0 ${w} ${h}\">${inner}</svg>
</svg>
")
