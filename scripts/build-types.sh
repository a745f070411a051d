#!/usr/bin/env bash
# Builds the program in the four build types a packager may choose, with GCC
# and with Clang, warnings as errors, in folders under PREFIX (default
# build-types). Only the program is built here: the tests are built (and run)
# by scripts/test.sh, with GCC in the normal build and with Clang in the
# sanitizer build, so each compiler checks the tests' code once.
#   scripts/build-types.sh [PREFIX] [SKIP...]
# SKIP names a build that is made elsewhere already, as NAME-TYPE (CI skips
# gcc-RelWithDebInfo and clang-RelWithDebInfo: its normal and sanitizer builds).
#
# These are unity builds: CMake joins the program's sources into one translation
# unit per core (BH_UNITY_UNITS overrides the count, 0 builds each file on its
# own), so the headers they share are parsed a few times instead of once per
# file, which is most of a build's time; on two cores this takes a fifth of
# the CPU of building every file on its own. It asks of every file that its
# file-local names (anonymous namespace, static) differ from those of the
# other files of its target, and that it leaves no macro or using-directive
# behind that would change the next file. The normal build, the sanitizer
# build and the Debian package still compile every file on its own.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=${1:-build-types}
skip=" ${*:2} "
units=${BH_UNITY_UNITS:-$(nproc)}
# name, C compiler, C++ compiler. clang 16: std::source_location needs a
# clang newer than Debian's default 14.
compilers=("gcc gcc g++" "clang clang-16 clang++-16")
types=(Release RelWithDebInfo Debug MinSizeRel)
for entry in "${compilers[@]}"; do
  read -r name cc cxx <<<"$entry"
  for type in "${types[@]}"; do
    [[ $skip == *" $name-$type "* ]] && continue
    dir="$prefix/$name-$type"
    echo "== $name $type =="
    mkdir -p "$dir"
    if ! { CC=$cc CXX=$cxx cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" \
             -DBH_TESTS=OFF -DBH_BENCH=OFF -DBH_WERROR=ON -DBH_UNITY_UNITS="$units" &&
           cmake --build "$dir" -j "$(nproc)"; } >"$dir/build.log" 2>&1; then
      grep -E -m 40 'error|warning' "$dir/build.log" || tail -n 40 "$dir/build.log"
      echo "$name $type: build failed (whole output in $dir/build.log)" >&2
      exit 1
    fi
  done
done
echo "all build types built"
