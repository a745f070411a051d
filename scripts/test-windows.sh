#!/usr/bin/env bash
# Builds the Windows door and its tests (scripts/build-windows.sh) and runs
# them under Wine: the Windows platform's own tests, a bounded set of the
# shared ones, and the whole-door tests, which hand the real brambleholt.exe
# a caller on a socket through DOOR32.SYS. One Wine prefix, in a temporary
# folder, made once for the run and removed after it.
#   scripts/test-windows.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows}
BH_TESTS=ON scripts/build-windows.sh "$dir"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/bh-wine-XXXXXX")
export WINEPREFIX=$prefix WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and asking for them costs time.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT

wineboot -i >/dev/null 2>&1
# The test program is a Windows one: the tests it holds are run directly,
# with a bound on the whole.
timeout 600 wine "$dir/brambleholt_tests.exe" --gtest_brief=1
