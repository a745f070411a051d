#!/usr/bin/env bash
# A build folder configured with no build type is an optimised one with
# debugging information (RelWithDebInfo); a type that is named stays, the
# None of Debian's builds (whose flags come from dpkg-buildflags) included.
#   build_type_test.sh SOURCE_DIR
set -uo pipefail
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$(dirname "$0")/checks.sh"

# named type (empty: none) | the type the cache holds
for row in "|RelWithDebInfo" "None|None"; do
  IFS='|' read -r named expected <<<"$row"
  build="$scratch/build-${named:-unnamed}"
  args=(-S "$source" -B "$build" -DBH_TESTS=OFF -DBH_BENCH=OFF)
  [ -n "$named" ] && args+=(-DCMAKE_BUILD_TYPE="$named")
  cmake "${args[@]}" >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; fail "cmake ${args[*]}"; continue; }
  got=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  [ "$got" = "$expected" ] || fail "build type '${named}' configured as '$got', expected '$expected'"
done

finish "no build type gives RelWithDebInfo; a named one stays"
