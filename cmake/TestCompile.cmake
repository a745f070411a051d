# How the test files are compiled: these settings change how long the tests
# take to build, never what they check. Included from CMakeLists.txt once the
# brambleholt_tests target exists.

# GoogleTest and the standard library make up most of what each test file
# parses; parsed once, they cut the tests' compile time about in half.
# Clang only: GCC 12 does not keep the library's own diagnostic pragmas in a
# precompiled header, and then reports the false warnings they silence.
if(BH_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_precompile_headers(brambleholt_tests PRIVATE <gtest/gtest.h> <string> <vector> <functional>
                            <filesystem> <fstream>)
endif()
# GCC compiles the test files as unity units, a few files each: GoogleTest
# and the standard library, most of what each file parses, are then parsed
# once a unit instead of once a file (GCC 12 cannot take them from a
# precompiled header, above), which takes half the CPU time. One unit a core
# (at least two, at most eight) builds soonest: on two cores two units take
# half the wall time of one, and each -Og unit stays under about 1.5 GB.
# Clang builds each file on its own with the precompiled header, so every
# test file is still compiled alone, without the names of the files before it.
set(BH_TEST_UNITY_UNITS "" CACHE STRING "Unity units of the test files with GCC (empty: one a core, 2 to 8; 0: every file on its own)")
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(bh_test_units "${BH_TEST_UNITY_UNITS}")
  if(bh_test_units STREQUAL "")
    # nproc counts the cores this process may use (taskset, a CI's cgroup).
    execute_process(COMMAND nproc OUTPUT_VARIABLE bh_test_units OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                    RESULT_VARIABLE bh_nproc_failed)
    if(bh_nproc_failed OR NOT bh_test_units GREATER 0)
      cmake_host_system_information(RESULT bh_test_units QUERY NUMBER_OF_LOGICAL_CORES)
    endif()
    if(bh_test_units LESS 2)
      set(bh_test_units 2)
    elseif(bh_test_units GREATER 8)
      set(bh_test_units 8)
    endif()
  endif()
  bh_unity_units(brambleholt_tests ${bh_test_units})
endif()
# The code under test is built in the build type; the tests' own code
# (tables of cases, GoogleTest's macros) is compiled for debugging, which
# halves its compile time and checks as much: -Og keeps GCC's flow warnings,
# and under the sanitizers -O0 is five times quicker still, the sanitizers
# working at every level and Clang's warnings not depending on it.
if(BH_SANITIZE)
  target_compile_options(brambleholt_tests PRIVATE -O0)
else()
  target_compile_options(brambleholt_tests PRIVATE -Og)
endif()
# GCC 12 at -O3 reports overlapping copies (-Wrestrict) and uninitialised
# strings (-Wmaybe-uninitialized) inside <string> for the tests' tables of
# cases; both are false (GCC 13 no longer reports them), and the same code
# is checked with both warnings in every other build type.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(brambleholt_tests PRIVATE $<$<CONFIG:Release>:-Wno-restrict -Wno-maybe-uninitialized>)
endif()
