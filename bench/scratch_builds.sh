# shellcheck shell=sh disable=SC2154  # repo and scratch are set by the script that sources this
# Sourced by the benchmark scripts that compare builds of two commits: each
# commit is checked out in a scratch worktree and built there, once, and the
# worktrees go again when the script ends. Needs repo and scratch set.
#   scratch_build COMMIT TARGET BENCH   (BENCH: ON or OFF, the build's BH_BENCH)
# sets label to the commit's short name; the target is then in
# "$scratch/build-$label".
cleanup() {
  for w in "$scratch"/src-*; do
    [ -d "$w" ] && git -C "$repo" worktree remove --force "$w" >/dev/null 2>&1
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
scratch_build() {
  label=$(git -C "$repo" rev-parse --short "$1^{commit}")
  if [ ! -x "$scratch/build-$label/$2" ]; then
    [ -d "$scratch/src-$label" ] || git -C "$repo" worktree add --detach "$scratch/src-$label" "$label" >/dev/null 2>&1
    cmake -S "$scratch/src-$label" -B "$scratch/build-$label" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DBH_BENCH="$3" -DBH_TESTS=OFF >/dev/null
    cmake --build "$scratch/build-$label" -j 8 --target "$2" >/dev/null
  fi
}
