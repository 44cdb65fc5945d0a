# Writes the desktop entry with the program's installed path (QV_DESKTOP_IN: its template).
set(exec "${CMAKE_INSTALL_PREFIX}/${QV_INSTALL_BINDIR}/quorvid")
set(desktop_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications")
file(READ "${QV_DESKTOP_IN}" text)
string(REPLACE "@EXEC@" "${exec}" text "${text}")
file(MAKE_DIRECTORY "${desktop_dir}")
file(WRITE "${desktop_dir}/quorvid.desktop" "${text}")
message(STATUS "Installing: ${desktop_dir}/quorvid.desktop")
