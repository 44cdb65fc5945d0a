# Art pipeline: every sprite named in data/sprites*.json is rasterised from its SVG under assets/art/
# at exactly its manifest size, then packed into atlas pages with atlas.json beside them.
# The headless game reads sizes from the manifests only; the PNGs are for the windowed game.
option(QV_BUILD_ASSETS "Rasterise the SVG art and pack the sprite atlases" ON)
if(NOT QV_BUILD_ASSETS)
  return()
endif()

find_program(QV_RSVG_CONVERT rsvg-convert)
if(NOT QV_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install librsvg2-bin (scripts/setup-debian.sh), "
                      "or configure with -DQV_BUILD_ASSETS=OFF to skip the art")
endif()

set(QV_ART_DIR ${CMAKE_SOURCE_DIR}/assets/art)
set(QV_ASSET_OUT ${CMAKE_BINARY_DIR}/assets)
set(QV_PNG_DIR ${QV_ASSET_OUT}/png)
file(MAKE_DIRECTORY ${QV_PNG_DIR})

file(GLOB QV_SPRITE_MANIFESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/sprites*.json)
# A new SVG may be what a failing sprite was waiting for: re-run the configure step when one appears.
file(GLOB_RECURSE QV_ART_SOURCES CONFIGURE_DEPENDS ${QV_ART_DIR}/*.svg)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QV_SPRITE_MANIFESTS})

set(QV_SPRITE_PNGS)
set(QV_SPRITE_NAMES)
foreach(manifest IN LISTS QV_SPRITE_MANIFESTS)
  file(READ ${manifest} text)
  file(RELATIVE_PATH manifest_rel ${CMAKE_SOURCE_DIR} ${manifest})
  string(JSON count ERROR_VARIABLE json_error LENGTH "${text}" sprites)
  if(json_error)
    message(FATAL_ERROR "${manifest_rel}: cannot read the \"sprites\" object: ${json_error}")
  endif()
  if(count EQUAL 0)
    continue()
  endif()
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name MEMBER "${text}" sprites ${i})
    string(JSON svg ERROR_VARIABLE e1 GET "${text}" sprites ${name} svg)
    string(JSON w ERROR_VARIABLE e2 GET "${text}" sprites ${name} size 0)
    string(JSON h ERROR_VARIABLE e3 GET "${text}" sprites ${name} size 1)
    if(e1 OR e2 OR e3)
      message(FATAL_ERROR "${manifest_rel}: sprite '${name}' needs \"svg\" and \"size\": [w, h]")
    endif()
    if(name IN_LIST QV_SPRITE_NAMES)
      message(FATAL_ERROR "${manifest_rel}: sprite '${name}' is defined in more than one manifest")
    endif()
    list(APPEND QV_SPRITE_NAMES ${name})
    set(svg_path ${QV_ART_DIR}/${svg})
    set(png ${QV_PNG_DIR}/${name}.png)
    # A missing SVG is not a file dependency (Ninja would only name the file); the script then
    # fails on every build with the sprite's name until the file exists.
    set(svg_dep)
    if(EXISTS ${svg_path})
      set(svg_dep ${svg_path})
    endif()
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -DSPRITE=${name} -DSVG=${svg_path} -DW=${w} -DH=${h} -DOUT=${png}
              -DRSVG=${QV_RSVG_CONVERT} -P ${CMAKE_SOURCE_DIR}/cmake/RasteriseSprite.cmake
      DEPENDS ${svg_dep} ${CMAKE_SOURCE_DIR}/cmake/RasteriseSprite.cmake ${manifest}
      COMMENT "Rasterising sprite ${name}"
      VERBATIM)
    list(APPEND QV_SPRITE_PNGS ${png})
  endforeach()
endforeach()

# Leak reports from the graphics libraries at exit must not fail a sanitizer build of the art.
set(QV_TOOL_ENV ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)

add_custom_command(
  OUTPUT ${QV_ASSET_OUT}/atlas.json
  COMMAND ${QV_TOOL_ENV} $<TARGET_FILE:pack_atlas> --png-dir ${QV_PNG_DIR} --out-dir ${QV_ASSET_OUT}
          --max 2048 --pad 2 ${QV_SPRITE_MANIFESTS}
  DEPENDS pack_atlas ${QV_SPRITE_PNGS} ${QV_SPRITE_MANIFESTS}
  COMMENT "Packing sprite atlases"
  VERBATIM)
add_custom_target(assets DEPENDS ${QV_ASSET_OUT}/atlas.json)
add_dependencies(quorvid assets)

# On request only: the labelled overview of all sprites, and the smaller one shown in docs/art.md.
add_custom_target(contact_sheet_all
  COMMAND ${QV_TOOL_ENV} $<TARGET_FILE:contact_sheet> --png-dir ${QV_PNG_DIR}
          --out ${QV_ASSET_OUT}/contact_sheet.png --cell 120 --cols 14 ${QV_SPRITE_MANIFESTS}
  DEPENDS contact_sheet ${QV_SPRITE_PNGS}
  COMMENT "Writing ${QV_ASSET_OUT}/contact_sheet.png"
  VERBATIM)
add_custom_target(art_sheet
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/docs
  COMMAND ${QV_TOOL_ENV} $<TARGET_FILE:contact_sheet> --png-dir ${QV_PNG_DIR}
          --out ${CMAKE_SOURCE_DIR}/docs/art-sheet.png --cell 96 --cols 16
          --prefix creature_,lab_,enemy_,item_ --title "Quorvid world sprites" ${QV_SPRITE_MANIFESTS}
  DEPENDS contact_sheet ${QV_SPRITE_PNGS}
  COMMENT "Writing docs/art-sheet.png"
  VERBATIM)
