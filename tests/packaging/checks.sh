# shellcheck shell=bash
# Sourced by the packaging tests: a failure count that lets every check run,
# the verdict, and a clean copy of the tree.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Prints the message when no check failed and ends the test: 0 on success, 1 otherwise.
finish() {
  [ "$failures" = 0 ] && echo "$*"
  exit $((failures > 0))
}

# Copies the source tree SOURCE into the new folder DEST as a fresh checkout
# has it: the files git tracks (as they are now) and the new ones it does not
# ignore, no build folder.
clean_copy() {
  mkdir -p "$2" &&
    git -C "$1" ls-files -z --cached --others --exclude-standard |
    (cd "$1" && xargs -0 cp --parents -P --target-directory="$2" 2>/dev/null)
}
