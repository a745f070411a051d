#!/usr/bin/env bash
# The manual page: man finds nothing to warn about in its roff, and it
# documents every option and switch the program's usage text lists.
#   man_page_test.sh PAGE PROGRAM
set -uo pipefail
page=$1
program=$2
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$(dirname "$0")/checks.sh"

warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
status=$?
[ "$status" = 0 ] || fail "man exited $status"
[ -z "$warnings" ] || fail "man --warnings: $warnings"

text=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
usage=$("$program" --help)
for word in $(grep -oE -- '(^|[ ,])(--[a-z0-9-]+|-h|/[A-Z])' <<<"$usage" | tr -d ' ,' | sort -u); do
  grep -qF -- "$word" <<<"$text" || fail "the usage text lists $word; the manual page (data/man/brambleholt.6.in) does not"
done

finish "manual page clean and complete"
