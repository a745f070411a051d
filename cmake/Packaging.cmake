# What `cmake --install` puts where: the program, the picture and the sample
# control files, the sample drop files, the manual page and the door server's
# units, user and folder. The Debian package (debian/) is built from these
# rules; another distribution's package can be as well.
include(GNUInstallDirs)

set(BH_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/brambleholt)
# The installed program's full path, as the manual's examples name it.
set(BH_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}/brambleholt)
include(cmake/DoorServer.cmake)

# The manual page carries the project's version, the program's path and the server's folder; Debian keeps manual pages
# compressed (-n: no time stamp, so the package is the same on every build).
configure_file(data/man/brambleholt.6.in ${CMAKE_CURRENT_BINARY_DIR}/brambleholt.6 @ONLY)
find_program(BH_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/brambleholt.6.gz
                   COMMAND ${BH_GZIP} -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/brambleholt.6 >
                           ${CMAKE_CURRENT_BINARY_DIR}/brambleholt.6.gz
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/brambleholt.6
                   VERBATIM)
add_custom_target(brambleholt_man ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/brambleholt.6.gz)

install(TARGETS brambleholt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/BHOLT.ANS data/doorio.ctl DESTINATION ${BH_SHARE_DIR})
# The telnet wrapper names the program installed with it by its place from
# the samples' folder, so it needs no PATH (root's and cron's lack /usr/games).
cmake_path(RELATIVE_PATH BH_PROGRAM BASE_DIRECTORY ${CMAKE_INSTALL_FULL_DATADIR}/brambleholt/samples
           OUTPUT_VARIABLE BH_PROGRAM_FROM_SAMPLES)
set(BH_SAMPLES_BUILD_DIR ${CMAKE_CURRENT_BINARY_DIR}/samples)
configure_file(data/samples/telnet-door.sh.in ${BH_SAMPLES_BUILD_DIR}/telnet-door.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(DIRECTORY data/samples/ DESTINATION ${BH_SHARE_DIR}/samples USE_SOURCE_PERMISSIONS PATTERN "*.in" EXCLUDE)
install(PROGRAMS ${BH_SAMPLES_BUILD_DIR}/telnet-door.sh DESTINATION ${BH_SHARE_DIR}/samples)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/brambleholt.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(BH_TESTS)
  # The wrapper as it is installed, for the recipes' tests (they name the program with BRAMBLEHOLT).
  target_compile_definitions(brambleholt_tests PRIVATE BH_SAMPLES_BUILD_DIR="${BH_SAMPLES_BUILD_DIR}")
  set(BH_PACKAGING_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/packaging)
  add_test(NAME Packaging.ManPage
           COMMAND ${BH_PACKAGING_TESTS}/man_page_test.sh ${CMAKE_CURRENT_BINARY_DIR}/brambleholt.6
                   $<TARGET_FILE:brambleholt>)
  cmake_path(ABSOLUTE_PATH BH_SYSTEMD_UNIT_DIR BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX} OUTPUT_VARIABLE bh_units_full_dir)
  add_test(NAME Packaging.InstallIntoDestdir
           COMMAND ${BH_PACKAGING_TESTS}/install_test.sh ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_VERSION}
                   ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_BINDIR} ${bh_units_full_dir})
  add_test(NAME Packaging.LogrotateRule
           COMMAND ${BH_PACKAGING_TESTS}/logrotate_rule_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME Scripts.InstallDepsChecksEachArchitecture
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/install_deps_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
  add_test(NAME Packaging.DefaultBuildType
           COMMAND ${BH_PACKAGING_TESTS}/build_type_test.sh ${CMAKE_CURRENT_SOURCE_DIR})
endif()
