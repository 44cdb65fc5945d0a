# Rasterises one sprite's SVG at its manifest size; any failure names the sprite.
# Called with -DSPRITE=name -DSVG=file -DW=px -DH=px -DOUT=png -DRSVG=rsvg-convert.
if(NOT EXISTS "${SVG}")
  message(FATAL_ERROR "sprite '${SPRITE}': SVG source ${SVG} is missing")
endif()
execute_process(
  COMMAND "${RSVG}" -w ${W} -h ${H} -f png -o "${OUT}.tmp" "${SVG}"
  RESULT_VARIABLE rc
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS "${OUT}.tmp")
  file(REMOVE "${OUT}.tmp")
  message(FATAL_ERROR "sprite '${SPRITE}': could not rasterise ${SVG}: ${err}")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
