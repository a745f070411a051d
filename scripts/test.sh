#!/usr/bin/env bash
# Builds the program and its tests in the given build folder and runs every test.
#   scripts/test.sh [BUILD_DIR]      (BH_SANITIZE=ON for the ASan + UBSan build)
# CC and CXX choose the compiler of a new folder, as for cmake itself;
# BH_BENCH=OFF leaves the benchmarks out (CI builds them once, in the normal
# build); BH_FUZZ=ON builds the fuzz targets beside the tests (Clang);
# BH_UNITY_UNITS=N compiles the program's sources as N unity units (CI's
# normal build; 0 goes back to each file on its own), and BH_TEST_UNITY_UNITS=N
# the test files with GCC (cmake/TestCompile.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
# The tests are named on: a folder that scripts/play.sh set up (tests off) is
# turned back into a full build instead of testing nothing.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBH_SANITIZE="${BH_SANITIZE:-OFF}" \
  -DBH_TESTS=ON -DBH_BENCH="${BH_BENCH:-ON}" ${BH_FUZZ:+-DBH_FUZZ="$BH_FUZZ"} \
  ${BH_UNITY_UNITS:+-DBH_UNITY_UNITS="$BH_UNITY_UNITS"} \
  ${BH_TEST_UNITY_UNITS:+-DBH_TEST_UNITY_UNITS="$BH_TEST_UNITY_UNITS"} -DBH_WERROR=ON >/dev/null
cmake --build "$dir" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Most whole-program tests spend their time waiting (on the door's start-up
# probe, on a child's exit), so on a small machine more tests run at once than
# there are cores; on a big one, one per core is plenty.
cores=$(nproc)
jobs=$((cores * 4))
if [ "$jobs" -gt 16 ]; then jobs=$((cores > 16 ? cores : 16)); fi
ctest --test-dir "$dir" --no-tests=error --output-on-failure -j "${BH_TEST_JOBS:-$jobs}" --timeout 300
