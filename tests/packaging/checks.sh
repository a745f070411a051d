# shellcheck shell=bash
# Sourced by the packaging tests: a failure count that lets every check run,
# the files every install holds (under its /usr prefix), and the verdict.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The program, its data and its manual, where cmake --install and the package put them.
# shellcheck disable=SC2034  # read by the scripts that source this
shipped_files=(bin/brambleholt share/brambleholt/BHOLT.ANS share/brambleholt/doorio.ctl
               share/brambleholt/samples/DOOR32.SYS share/man/man6/brambleholt.6.gz)

# Prints the message when no check failed and ends the test: 0 on success, 1 otherwise.
finish() {
  [ "$failures" = 0 ] && echo "$*"
  exit $((failures > 0))
}
