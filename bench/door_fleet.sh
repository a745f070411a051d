#!/bin/sh
# Runs bench_door_fleet with today's door next to the door at BASE (an older
# commit), built side by side in a scratch folder, so each figure has the
# earlier one beside it from the same run on the same machine.
#
#   bench/door_fleet.sh [BASE] [bench_door_fleet options]
#
# BASE defaults to the last commit before waiting doors slept in one poll.
set -eu
base=${1:-3447dce}
[ $# -gt 0 ] && shift
repo=$(git rev-parse --show-toplevel)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/bh-fleet-base.XXXXXX")
trap 'git -C "$repo" worktree remove --force "$scratch/src" >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
git -C "$repo" worktree add --detach "$scratch/src" "$base" >/dev/null
cmake -S "$scratch/src" -B "$scratch/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBH_BENCH=OFF -DBH_TESTS=OFF >/dev/null
cmake --build "$scratch/build" -j 8 --target brambleholt >/dev/null
cmake -S "$repo" -B "$repo/build-bench" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$repo/build-bench" -j 8 --target brambleholt bench_door_fleet >/dev/null
"$repo/build-bench/bench_door_fleet" "$@" today="$scratch/build/brambleholt" new="$repo/build-bench/brambleholt"
