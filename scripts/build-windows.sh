#!/usr/bin/env bash
# Cross-builds the Windows door with Debian's mingw-w64 (posix threads) into
# one static brambleholt.exe that needs no DLL beyond Windows' own, and packs
# brambleholt-VERSION-windows.zip beside it: the program, the picture, the
# sample control and drop files, and README-Windows.txt with CRLF line ends.
#   scripts/build-windows.sh [BUILD_DIR]
# BH_TESTS=ON builds the tests that run under Wine as well (scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows}
jobs=${BH_JOBS:-$(nproc)}

# The program's sources as one unity unit per job (scripts/build-types.sh
# says why and what it asks of a file); BH_UNITY_UNITS=0 builds each on its own.
cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DBH_TESTS="${BH_TESTS:-OFF}" -DBH_WERROR=ON -DBH_UNITY_UNITS="${BH_UNITY_UNITS:-$jobs}" \
  ${BH_TEST_UNITY_UNITS:+-DBH_TEST_UNITY_UNITS="$BH_TEST_UNITY_UNITS"} >/dev/null
cmake --build "$dir" -j "$jobs"

# Windows' own DLLs only: a libstdc++, libgcc or winpthread DLL would have to ship too.
allowed=" KERNEL32.dll msvcrt.dll WS2_32.dll ADVAPI32.dll USER32.dll "
for dll in $(x86_64-w64-mingw32-objdump -p "$dir/brambleholt.exe" | awk '/DLL Name:/ {print $3}'); do
  if [[ $allowed != *" $dll "* ]]; then
    echo "brambleholt.exe needs $dll, which is not Windows' own" >&2
    exit 1
  fi
done

version=$(sed -n 's/^project(brambleholt VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The zip holds one folder, bholt, the one the README's recipes name:
# unpacked into C:\doors it is C:\doors\bholt.
stage="$dir/zip/bholt"
rm -rf "$dir/zip"
mkdir -p "$stage/samples"
cp "$dir/brambleholt.exe" data/BHOLT.ANS data/doorio.ctl "$stage/"
cp data/samples/DOOR32.SYS data/samples/DOOR.SYS "$stage/samples/"
sed 's/\r*$/\r/' data/windows/README-Windows.txt >"$stage/README-Windows.txt"
zip="brambleholt-$version-windows.zip"
(cd "$dir/zip" && rm -f "../$zip" && zip -q -X -r "../$zip" bholt)
echo "windows: $dir/brambleholt.exe and $dir/$zip"
