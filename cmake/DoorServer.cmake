# The door server: the systemd units that start one door per rlogin, telnet
# or web connection, the unprivileged user they run as, the folder they run in and
# the control file for that folder. The units are written at configure time,
# naming the door this build installs (under its prefix), so the install
# rules only copy files.
set(BH_SERVER_DOOR "" CACHE STRING
    "The door the server's services start (empty: the installed one, under the install prefix)")
set(BH_SERVER_DIR "/var/lib/brambleholt" CACHE STRING "The door server's folder")

# systemd reads units from its own folder for a /usr prefix (Debian 12 keeps
# that in /lib, as systemd.pc says) and from <prefix>/lib/systemd/system for
# any other, /usr/local included.
set(bh_unit_dir lib/systemd/system)
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  pkg_get_variable(bh_systemd_unit_dir systemd systemdsystemunitdir)
  if(bh_systemd_unit_dir)
    set(bh_unit_dir ${bh_systemd_unit_dir})
  endif()
endif()
set(BH_SYSTEMD_UNIT_DIR ${bh_unit_dir} CACHE STRING
    "Where the server's units are installed (relative: under the install prefix)")

set(BH_DOOR "${BH_SERVER_DOOR}")
if(NOT BH_DOOR)
  set(BH_DOOR ${CMAKE_INSTALL_FULL_BINDIR}/brambleholt)
endif()

# The web caller's page, and where its xterm.js comes from: Debian's
# libjs-xterm (the style sheet, and the loader that the page runs) with
# node-xterm (the modules the loader asks for). Elsewhere put xterm.js and
# xterm.css in the page's folder, under xterm/.
set(BH_WEB_DIR ${CMAKE_INSTALL_FULL_DATADIR}/brambleholt/web)
set(BH_XTERM_DIRS "/usr/share/javascript/xterm:/usr/share/nodejs/xterm/lib" CACHE STRING
    "Folders xterm.js is served from after the page's own xterm/ (separated by :)")
target_compile_definitions(bh_core PRIVATE BH_WEB_DIR="${BH_WEB_DIR}" BH_XTERM_DIRS="${BH_XTERM_DIRS}")
install(FILES data/web/brambleholt.html DESTINATION ${CMAKE_INSTALL_DATADIR}/brambleholt/web)

set(BH_UNITS_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/systemd)
foreach(kind rlogin telnet web)
  configure_file(data/systemd/brambleholt-${kind}@.service.in ${BH_UNITS_BUILD_DIR}/brambleholt-${kind}@.service @ONLY)
  install(FILES ${BH_UNITS_BUILD_DIR}/brambleholt-${kind}@.service data/systemd/brambleholt-${kind}.socket
          DESTINATION ${BH_SYSTEMD_UNIT_DIR})
endforeach()
configure_file(data/systemd/brambleholt.sysusers.in ${BH_UNITS_BUILD_DIR}/brambleholt.sysusers @ONLY)
configure_file(data/systemd/brambleholt.tmpfiles.in ${BH_UNITS_BUILD_DIR}/brambleholt.tmpfiles @ONLY)
install(FILES ${BH_UNITS_BUILD_DIR}/brambleholt.sysusers DESTINATION lib/sysusers.d RENAME brambleholt.conf)
install(FILES ${BH_UNITS_BUILD_DIR}/brambleholt.tmpfiles DESTINATION lib/tmpfiles.d RENAME brambleholt.conf)
install(FILES data/server/doorio.ctl DESTINATION ${CMAKE_INSTALL_DATADIR}/brambleholt/server)
