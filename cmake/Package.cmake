# Desktop integration and the Debian package.
#
# Two install layouts share one build, chosen when installing (QV_INSTALL_LAYOUT in the
# environment): the default puts the program in bin/ and its files in share/quorvid/, as
# `cmake --install build --prefix DIR` always has; "debian" puts the program in games/ and its
# files in share/games/quorvid/, as Debian lays out games. The program looks for both beside it.
# scripts/package-debian.sh (and the package test) run CPack with the Debian layout.

install(CODE [[
  if("$ENV{QV_INSTALL_LAYOUT}" STREQUAL "debian")
    set(QV_INSTALL_BINDIR games)
    set(QV_INSTALL_DATADIR share/games/quorvid)
    set(QV_INSTALL_MODULEDIR lib/games/quorvid)
  else()
    set(QV_INSTALL_BINDIR bin)
    set(QV_INSTALL_DATADIR share/quorvid)
    set(QV_INSTALL_MODULEDIR lib/quorvid)
  endif()
]])

install(TARGETS quorvid RUNTIME DESTINATION "\${QV_INSTALL_BINDIR}")
# The window back end, which the program loads from there when it opens a window.
install(TARGETS quorvid-window LIBRARY DESTINATION "\${QV_INSTALL_MODULEDIR}")
install(DIRECTORY data/ DESTINATION "\${QV_INSTALL_DATADIR}/data")
if(TARGET assets)
  install(DIRECTORY ${QV_ASSET_OUT}/ DESTINATION "\${QV_INSTALL_DATADIR}/assets"
          FILES_MATCHING PATTERN "atlas*.png" PATTERN "atlas.json" PATTERN "png" EXCLUDE)
endif()
if(TARGET quorvid-server)
  install(TARGETS quorvid-server RUNTIME DESTINATION bin)
endif()

set(QV_PACKAGE_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${QV_PACKAGE_OUT})

# The icon and the manual page need rsvg-convert (found by the art pipeline) and help2man; a build
# without them (no art, say) installs neither, and the package test names what is missing.
find_program(QV_HELP2MAN help2man)
if(QV_RSVG_CONVERT AND QV_HELP2MAN)
  # The icon: the creature's own art centred on a square tile, rasterised at the hicolor sizes.
  set(QV_ICON_SIZES 16 24 32 48 64 128 256 512)
  set(QV_ICON_SVG ${QV_PACKAGE_OUT}/quorvid.svg)
  add_custom_command(
    OUTPUT ${QV_ICON_SVG}
    COMMAND ${CMAKE_COMMAND} -DCREATURE=${CMAKE_SOURCE_DIR}/assets/art/creature/creature_full.svg
            -DOUT=${QV_ICON_SVG} -P ${CMAKE_SOURCE_DIR}/cmake/MakeIcon.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/creature/creature_full.svg ${CMAKE_SOURCE_DIR}/cmake/MakeIcon.cmake
    COMMENT "Drawing the desktop icon from the creature's art")
  set(QV_ICON_PNGS)
  foreach(size IN LISTS QV_ICON_SIZES)
    set(png ${QV_PACKAGE_OUT}/icons/${size}x${size}/quorvid.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_PACKAGE_OUT}/icons/${size}x${size}
      COMMAND ${QV_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${QV_ICON_SVG}
      DEPENDS ${QV_ICON_SVG})
    list(APPEND QV_ICON_PNGS ${png})
  endforeach()

  # The manual page is made from the program's own --help and --version, so the two never differ.
  set(QV_MAN_PAGE ${QV_PACKAGE_OUT}/quorvid.6.gz)
  add_custom_command(
    OUTPUT ${QV_MAN_PAGE}
    COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/make-man-page.sh $<TARGET_FILE:quorvid>
            ${CMAKE_SOURCE_DIR}/packaging/quorvid.h2m ${QV_MAN_PAGE}
    DEPENDS quorvid ${CMAKE_SOURCE_DIR}/packaging/make-man-page.sh ${CMAKE_SOURCE_DIR}/packaging/quorvid.h2m
    COMMENT "Writing the manual page from --help")
  add_custom_target(desktop_files ALL DEPENDS ${QV_ICON_PNGS} ${QV_MAN_PAGE})

  foreach(size IN LISTS QV_ICON_SIZES)
    install(FILES ${QV_PACKAGE_OUT}/icons/${size}x${size}/quorvid.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${QV_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps)
  install(FILES ${QV_MAN_PAGE} DESTINATION share/man/man6)
else()
  message(STATUS "No desktop icon or manual page: rsvg-convert or help2man not found (scripts/setup-debian.sh)")
endif()
# The desktop entry names the program by its installed path, which depends on the layout.
install(CODE "set(QV_DESKTOP_IN \"${CMAKE_SOURCE_DIR}/packaging/quorvid.desktop.in\")")
install(SCRIPT cmake/InstallDesktopEntry.cmake)
install(FILES packaging/quorvid.metainfo.xml DESTINATION share/metainfo)

# CPack: one .deb with the game and, where it is built, the services server.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvid)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvid developers <quorvid@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-button side-scrolling runner with a mutant creature")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A mutant creature escapes a laboratory: it rises while the pointer, a finger or the space\n\
bar is held and sinks when let go, eats meat, coins and weak enemies to stay alive against a\n\
health drain that grows with distance, levels up into mutation cards and dodges soldiers,\n\
rockets, tanks, wires and spikeballs. Gold buys upgrades, hats and found boxes between runs.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed with DESTDIR, so the prefix the files name (the desktop entry's Exec) is the real one.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
# The libraries' packages come from the binaries themselves (dpkg-shlibdeps); the fonts the
# interface draws with, and the desktop's address opener, are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-nanum, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)
