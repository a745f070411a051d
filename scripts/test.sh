#!/usr/bin/env bash
# Builds the program and its tests in the given build folder and runs every test.
#   scripts/test.sh [BUILD_DIR]      (BH_SANITIZE=ON for the ASan + UBSan build)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBH_SANITIZE="${BH_SANITIZE:-OFF}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
