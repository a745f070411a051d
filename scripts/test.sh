#!/usr/bin/env bash
# Builds the program and its tests in the given build folder and runs every test.
#   scripts/test.sh [BUILD_DIR]      (BH_SANITIZE=ON for the ASan + UBSan build)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
# The tests and benchmarks are named on: a folder that scripts/play.sh set up
# (tests off) is turned back into a full build instead of testing nothing.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBH_SANITIZE="${BH_SANITIZE:-OFF}" \
  -DBH_TESTS=ON -DBH_BENCH=ON -DBH_WERROR=ON >/dev/null
cmake --build "$dir" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" --no-tests=error --output-on-failure -j "$(nproc)" --timeout 300
