# What `cmake --install` puts where, and the Debian package CPack builds
# from the same rules: the program, the picture and a sample control file, the
# sample drop files and the manual page.
include(GNUInstallDirs)

set(BH_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/brambleholt)

# The manual page carries the project's version; Debian keeps manual pages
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
install(DIRECTORY data/samples/ DESTINATION ${BH_SHARE_DIR}/samples USE_SOURCE_PERMISSIONS)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/brambleholt.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brambleholt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card-solitaire door for a bulletin-board system")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Brambleholt is a card-solitaire game that a BBS runs as a door, one copy\n"
    "per node: it reads the BBS's drop file, plays with the caller in ANSI\n"
    "colour over standard I/O, an inherited socket, TCP or a serial line, and\n"
    "keeps the players' totals, the Top 15 board and the Hall of Kings in files\n"
    "shared by the nodes.")
set(CPACK_PACKAGE_CONTACT "Brambleholt <packages@brambleholt.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, each with its package and the least
# version, read from the binary by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(BH_TESTS)
  set(BH_PACKAGING_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/packaging)
  add_test(NAME Packaging.ManPage
           COMMAND ${BH_PACKAGING_TESTS}/man_page_test.sh ${CMAKE_CURRENT_BINARY_DIR}/brambleholt.6
                   $<TARGET_FILE:brambleholt>)
  add_test(NAME Packaging.InstallIntoDestdir
           COMMAND ${BH_PACKAGING_TESTS}/install_test.sh ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_VERSION})
  add_test(NAME Packaging.DebianPackage
           COMMAND ${BH_PACKAGING_TESTS}/package_test.sh ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_VERSION})
  # Both run the install rules, which write the server's units into the build
  # folder on their way: one at a time.
  set_tests_properties(Packaging.InstallIntoDestdir Packaging.DebianPackage PROPERTIES RESOURCE_LOCK bh_install)
endif()
