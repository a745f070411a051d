#!/usr/bin/env bash
# The shipped logrotate rule, run by logrotate itself on a log of its own:
# a log past the rule's size limit is renamed before its week is out, one
# under it is left alone.
#   logrotate_rule_test.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$(dirname "$0")/checks.sh"
command -v logrotate >/dev/null || { echo "SKIP: logrotate is not installed"; exit 0; }

rule="$source/debian/brambleholt.logrotate"
limit=$(sed -n 's/^[[:space:]]*maxsize[[:space:]]\+\([0-9]\+[kMG]\?\)[[:space:]]*$/\1/p' "$rule")
[ -n "$limit" ] || { fail "the rule has no maxsize line"; finish ""; }
bytes=$(numfmt --from=iec "$limit")
# The rule as shipped, on this folder's log and as this test's user.
sed -e "s|/var/lib/brambleholt/BHOLT.LOG|$work/BHOLT.LOG|" \
    -e "s|^\([[:space:]]*su\) .*|\1 $(id -un) $(id -gn)|" "$rule" >"$work/rule"
chmod 644 "$work/rule"
state="$work/state"
rotate() { logrotate -s "$state" "$work/rule" >"$work/logrotate.log" 2>&1 || fail "logrotate: $(cat "$work/logrotate.log")"; }

echo "one line" >"$work/BHOLT.LOG"
rotate  # logrotate's first look at a log only notes the day
# size of the log | whether it is renamed
for row in "$((bytes - 1))|no" "$((bytes + 1))|yes"; do
  IFS='|' read -r size renamed <<<"$row"
  rm -f "$work"/BHOLT.LOG.*
  truncate -s "$size" "$work/BHOLT.LOG"
  rotate
  if [ -e "$work/BHOLT.LOG.1" ]; then got=yes; else got=no; fi
  [ "$got" = "$renamed" ] || fail "a log of $size bytes (limit $limit) the day after: renamed '$got', wanted '$renamed'"
  [ "$renamed" = yes ] && [ -e "$work/BHOLT.LOG" ] && fail "the rule made a new BHOLT.LOG (the doors make it)"
done
finish "a log past $limit is renamed within its week; one under it is kept"
