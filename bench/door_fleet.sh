#!/bin/sh
# Runs bench_door_fleet with the doors of two commits side by side, each
# built in a scratch worktree and labelled by its short commit name; every
# scenario runs the two builds interleaved (A then B, then B then A ...), so
# both meet the same machine, and every figure is printed with the load.
#
#   bench/door_fleet.sh [BASE [NEW]] [bench_door_fleet options]
#
# BASE defaults to the previous release, 555ca1f; NEW to HEAD. Either may be
# any commit name git knows. The options (--rounds, --seconds, --doors,
# --only, --busy) are bench_door_fleet's.
set -eu
base=555ca1f
new=HEAD
case ${1:-} in -*|'') ;; *) base=$1; shift ;; esac
case ${1:-} in -*|'') ;; *) new=$1; shift ;; esac
repo=$(git rev-parse --show-toplevel)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/bh-fleet.XXXXXX")
# shellcheck source-path=SCRIPTDIR source=scratch_builds.sh
. "$(dirname "$0")/scratch_builds.sh"
builds=
for commit in "$base" "$new"; do
  scratch_build "$commit" brambleholt OFF
  builds="$builds $label=$scratch/build-$label/brambleholt"
done
cmake -S "$repo" -B "$repo/build-bench" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$repo/build-bench" -j 8 --target bench_door_fleet >/dev/null
# shellcheck disable=SC2086  # builds is a list of LABEL=PATH words without spaces
"$repo/build-bench/bench_door_fleet" "$@" $builds
