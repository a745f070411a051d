# The Windows door: one static brambleholt.exe that needs no DLL beyond
# Windows' own, and a bounded set of the tests (built from googletest's
# sources) that run under Wine. Included by CMakeLists.txt for a Windows
# build only.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
# Debian's mingw-w64 is GCC 12, which reports overlapping copies inside
# <string> where "text" + std::string is inlined (-Wrestrict); they are false
# (GCC 13 no longer reports them), as the Linux build notes for its tests.
if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
# The C++ runtime and the threads library linked in: nothing to ship beside the program.
add_link_options(-static -static-libgcc -static-libstdc++)

add_library(bh_core STATIC ${BH_CORE_SOURCES})
target_include_directories(bh_core PUBLIC src)
target_link_libraries(bh_core PUBLIC ws2_32)

add_executable(brambleholt src/main.cpp)
target_link_libraries(brambleholt PRIVATE bh_core)

include(cmake/CoreUnity.cmake)

if(BH_TESTS)
  enable_testing()
  set(BH_GTEST_SOURCE /usr/src/googletest CACHE PATH "googletest's sources (Debian's libgtest-dev)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${BH_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL)

  # The tests that say most about the Windows side, kept few so Wine's
  # share of CI stays small: the Windows platform's own, the telnet and
  # character-set stages and the buffered link over them (one of each for
  # both platforms), the monitor's wire format, server and pipe names, and
  # the shared files over the real file system.
  file(GLOB BH_WINDOWS_TESTS CONFIGURE_DEPENDS tests/platform/windows/*.cpp)
  list(APPEND BH_WINDOWS_TESTS
       tests/platform/links/buffered_link_test.cpp
       tests/platform/links/codec_test.cpp
       tests/platform/links/rlogin_codec_test.cpp
       tests/platform/cp437_test.cpp
       tests/platform/monitor_pipe_name_test.cpp
       tests/platform/monitor_protocol_test.cpp
       tests/platform/monitor_server_transport_test.cpp
       tests/door/config/long_options_test.cpp)
  add_executable(brambleholt_tests ${BH_WINDOWS_TESTS})
  target_include_directories(brambleholt_tests PRIVATE tests)
  target_link_libraries(brambleholt_tests PRIVATE bh_core gtest gtest_main)
  # The whole-door tests start the real program.
  target_compile_definitions(brambleholt_tests PRIVATE BH_DOOR_BINARY="$<TARGET_FILE:brambleholt>"
                             BH_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  add_dependencies(brambleholt_tests brambleholt)
  # As in the Linux build: GCC 12's false -Wmaybe-uninitialized inside
  # <string> for the tests' tables of cases.
  target_compile_options(brambleholt_tests PRIVATE -Wno-maybe-uninitialized)
  # The code under test is built as it ships (Release); the tests' own code
  # and GoogleTest are compiled without optimisation, which is most of what
  # this build costs to compile and changes nothing they check.
  target_compile_options(brambleholt_tests PRIVATE -O0)
  target_compile_options(gtest PRIVATE -O0)
  target_compile_options(gtest_main PRIVATE -O0)
endif()
