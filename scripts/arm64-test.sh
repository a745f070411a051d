#!/usr/bin/env bash
# The same source as an arm64 Debian package (a Raspberry Pi is a common BBS
# machine): dpkg-buildpackage -a arm64 with Debian's cross toolchain and the
# arm64 libraries of multiarch, checked by lintian, then the arm64 build's
# tests of the byte layouts and parsers, which need no pseudo-terminal,
# network or second program, run under qemu-user. The tests are built in the package's own
# build folder, so the door's code is compiled once, as it ships.
#   scripts/arm64-test.sh [WORK_DIR]   (default: build-arm64)
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(realpath -m "${1:-build-arm64}")
# shellcheck source=../tests/packaging/checks.sh
. tests/packaging/checks.sh

# Score file and Hall of Kings records, the control file and drop files, the
# server's caller, the telnet and rlogin codecs, CP437, the monitor's frames,
# cursor keys, the deck and the WebSocket frames: where another CPU (unsigned char, alignment)
# would read a byte differently.
names=(
  score_file_test.cpp hall_of_kings_test.cpp top_board_test.cpp
  control_file_test.cpp drop_files_test.cpp server_caller_test.cpp
  codec_test.cpp rlogin_codec_test.cpp cp437_test.cpp
  monitor_protocol_test.cpp cursor_keys_test.cpp deck_test.cpp websocket_frames_test.cpp
)
# Named by file, found wherever the tree keeps them.
tests=()
for name in "${names[@]}"; do
  found=$(cd tests && find . -name "$name" -printf '%P\n')
  [ "$(wc -l <<<"$found")" = 1 ] && [ -n "$found" ] || { echo "FAIL: not one test file $name: '$found'"; exit 1; }
  tests+=("$found")
done
rm -rf "$work"
clean_copy . "$work/brambleholt"
cd "$work/brambleholt"
DEB_BUILD_OPTIONS="nocheck noautodbgsym parallel=$(nproc)" DEB_BUILD_PROFILES=nocheck \
  dpkg-buildpackage -a arm64 -us -uc -b >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; echo "FAIL: dpkg-buildpackage -a arm64"; exit 1; }
version=$(dpkg-parsechangelog -S Version)
deb="$work/brambleholt_${version}_arm64.deb"
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || fail "$(basename "$deb") is not an arm64 package"
verdict=$(lintian --pedantic --fail-on error,warning "$work/brambleholt_${version}_arm64.changes" "$deb" 2>&1) ||
  fail "lintian --pedantic on the arm64 package: $verdict"
dpkg-deb -x "$deb" "$work/root"
program="$work/root/usr/games/brambleholt"
readelf -h "$program" | grep -q 'Machine: *AArch64' || fail "the packaged program is not an AArch64 program"
got=$(qemu-aarch64 "$program" --version 2>&1) || true
[ "$got" = "Brambleholt v$version" ] || fail "the packaged program under qemu-aarch64 printed '$got'"

obj=obj-aarch64-linux-gnu
list=$(IFS=';'; echo "${tests[*]}")
# The tests' own code unoptimised (a third quicker to build); the door's code
# as the package has it.
cmake -S . -B "$obj" -DBH_TESTS=ON -DBH_TEST_FILES="$list" -DBH_TEST_COMPILE_OPTIONS=-O0 >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; echo "FAIL: configuring the arm64 tests"; exit 1; }
cmake --build "$obj" --target brambleholt_tests -j "$(nproc)" >"$work/tests-build.log" 2>&1 ||
  { tail -40 "$work/tests-build.log"; echo "FAIL: building the arm64 tests"; exit 1; }
qemu-aarch64 "$obj/brambleholt_tests" --gtest_brief=1 || fail "the arm64 tests under qemu-aarch64"

finish "arm64: $(basename "$deb") built, its program and ${#tests[@]} test files pass under qemu-aarch64"
