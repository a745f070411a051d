#!/usr/bin/env bash
# The tests that run the program as user nobody, with the build in a folder
# only root may enter (a checkout under `mktemp -d`): each runs the program
# from a place nobody can reach, so each passes, none skips.
#   private_folder_test.sh PROGRAM TEST_BINARY
set -uo pipefail
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: the tests that become nobody need root"
  exit 0
fi
private=$(mktemp -d)  # mode 0700, root's
trap 'rm -rf "$private"' EXIT
mkdir "$private/build"
cp "$1" "$2" "$private/build/" || exit 1
tests="Monitor.AnotherUserIsRefused:SetupScreen.WritesOnlyChangesAndSaysWhatItCannotWrite"
tests+=":UnwritableFolder.*:RootInTheDoorsFolder.*"
cd "$private" || exit 1
BH_DOOR_PROGRAM=$private/build/$(basename "$1") "$private/build/$(basename "$2")" --gtest_filter="$tests" \
  >"$private/out" 2>&1
code=$?
if [ "$code" != 0 ] || grep -q '^\[  SKIPPED \]' "$private/out" || ! grep -q '^\[  PASSED  \] [1-9]' "$private/out"; then
  cat "$private/out"
  echo "FAIL: the tests that become nobody, with the build in a private folder (exit code $code)"
  exit 1
fi
echo "the tests that become nobody pass with the build in a private folder"
