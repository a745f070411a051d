#!/bin/sh
# Runs bench_records_concurrency (32 node processes saving at once into one
# folder) as built at two commits, each in a scratch worktree and labelled by
# its short commit name, the two interleaved round by round (A then B, then
# B then A ...) so that both meet the same machine. Every line is printed
# with its label and the load it was taken at.
#
#   bench/records_concurrency.sh [BASE [NEW]] [--rounds N] [--nodes N] [--saves N]
#
# BASE defaults to the previous release, 555ca1f; NEW to HEAD. --rounds
# (default 5) is how many runs of each build; --nodes and --saves are
# bench_records_concurrency's (default 32 nodes, 200 rounds of saves each).
set -eu
base=555ca1f
new=HEAD
rounds=5
nodes=32
saves=200
case ${1:-} in -*|'') ;; *) base=$1; shift ;; esac
case ${1:-} in -*|'') ;; *) new=$1; shift ;; esac
while [ $# -gt 1 ]; do
  case $1 in
    --rounds) rounds=$2 ;;
    --nodes) nodes=$2 ;;
    --saves) saves=$2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done
[ $# = 0 ] || { echo "usage: $0 [BASE [NEW]] [--rounds N] [--nodes N] [--saves N]" >&2; exit 2; }
repo=$(git rev-parse --show-toplevel)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/bh-saves.XXXXXX")
# shellcheck source-path=SCRIPTDIR source=scratch_builds.sh
. "$(dirname "$0")/scratch_builds.sh"
labels=
for commit in "$base" "$new"; do
  scratch_build "$commit" bench_records_concurrency ON
  labels="$labels $label"
done
first=${labels# }
first=${first%% *}
second=${labels##* }
i=0
while [ "$i" -lt "$rounds" ]; do
  if [ $((i % 2)) = 0 ]; then order="$first $second"; else order="$second $first"; fi
  for label in $order; do
    "$scratch/build-$label/bench_records_concurrency" "$nodes" "$saves" | sed "s/^/$label round $((i + 1)): /"
  done
  i=$((i + 1))
done
