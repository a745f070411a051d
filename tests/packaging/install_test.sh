#!/usr/bin/env bash
# `cmake --install` into a staging folder (DESTDIR): every file lands where
# the manual and the sysop's guide say, `man 6 brambleholt` finds the page, and the
# installed program runs on its own (no file of the build or source tree).
#   install_test.sh BUILD_DIR VERSION PREFIX BINDIR UNIT_DIR
# as the build was configured: the install prefix, the program's folder under
# it, and the folder of the server's units (made absolute), whose services
# start PREFIX/BINDIR/brambleholt.
set -uo pipefail
build=$1
version=$2
prefix=$3
bindir=$4
unitdir=$5
door=$prefix/$bindir/brambleholt
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$(dirname "$0")/checks.sh"

DESTDIR="$stage" cmake --install "$build" >"$stage/install.log" 2>&1 ||
  { cat "$stage/install.log"; echo "FAIL: cmake --install"; exit 1; }

root="$stage$prefix"
# The program, its data and its manual.
for file in "$bindir/brambleholt" share/brambleholt/BHOLT.ANS share/brambleholt/doorio.ctl \
            share/brambleholt/samples/DOOR32.SYS share/man/man6/brambleholt.6.gz; do
  [ -f "$root/$file" ] || fail "not installed: $file"
done
for program in "$bindir/brambleholt" share/brambleholt/samples/telnet-door.sh; do
  [ -x "$root/$program" ] || fail "$program is not executable"
done
for sample in "$(dirname "$0")"/../../data/samples/* "$build/samples/telnet-door.sh"; do
  [[ $sample == *.in ]] && continue
  cmp -s "$sample" "$root/share/brambleholt/samples/$(basename "$sample")" ||
    fail "sample $(basename "$sample") not installed as it ships"
done
[ -e "$root/share/brambleholt/samples/telnet-door.sh.in" ] && fail "the wrapper's template is installed"

# As root and from cron, with their PATH (no /usr/games, and here no
# /usr/local: the staged program is on no PATH at all): the shipped telnet
# wrapper finds the program installed with it, and the manual's cron lines
# name the program in full. The door gets a sample drop file and a caller
# who has hung up.
plain_path=/usr/sbin:/usr/bin:/sbin:/bin
folder=$(mktemp -d -p "$stage")
cp "$root/share/brambleholt/BHOLT.ANS" "$root/share/brambleholt/doorio.ctl" "$folder/"
env -i PATH=$plain_path setsid --wait "$root/share/brambleholt/samples/telnet-door.sh" "$folder" 1 \
  --dropfile="$root/share/brambleholt/samples/DOOR32.SYS" </dev/null >"$folder/out" 2>&1 ||
  fail "the telnet wrapper with root's PATH: $(cat "$folder/out")"
grep -q ' node 1 start: link stdio,telnet' "$folder/BHOLT.LOG" 2>/dev/null ||
  fail "the telnet wrapper did not start the door: $(cat "$folder/out" "$folder/BHOLT.LOG" 2>&1)"
cron_lines=$(MANWIDTH=200 man -M "$root/share/man" 6 brambleholt 2>/dev/null | grep -E '^ +[0-9]+ [0-9]+ [0-9*]+ \* \* ')
[ "$(wc -l <<<"$cron_lines")" = 2 ] || fail "the manual's cron lines: '$cron_lines'"
while read -r _ _ _ _ _ program args; do
  [ "$program" = "$door" ] || fail "a cron line runs '$program', not $door"
  # The line's own folder is the server's; here an empty one of the test's.
  # shellcheck disable=SC2086  # the line's arguments are split into their words, as cron's shell does
  env -i PATH=$plain_path SHELL=/bin/sh HOME=/ setsid --wait "$stage$program" \
    ${args/--dir=\/var\/lib\/brambleholt/--dir=$folder} </dev/null >"$folder/cron.out" 2>&1
  code=$?  # 1: --check found something to report in the test's folder; it ran
  [ "$code" -le 1 ] || fail "cron line '$program $args': exit code $code: $(cat "$folder/cron.out")"
done <<<"$cron_lines"

# The door server's units start the door installed with them, and its user,
# folder and control file come along.
for kind in rlogin telnet; do
  unit="$stage$unitdir/brambleholt-$kind@.service"
  grep -qxF "ExecStart=$door --node=auto --link=stdio,$kind" "$unit" 2>/dev/null ||
    fail "brambleholt-$kind@.service does not start $door: $(grep ExecStart "$unit" 2>&1)"
  [ -f "$stage$unitdir/brambleholt-$kind.socket" ] || fail "not installed: brambleholt-$kind.socket"
done
grep -q '^u brambleholt ' "$root/lib/sysusers.d/brambleholt.conf" 2>/dev/null ||
  fail "lib/sysusers.d/brambleholt.conf does not make the user brambleholt"
grep -qx 'd /var/lib/brambleholt 0755 brambleholt brambleholt -' "$root/lib/tmpfiles.d/brambleholt.conf" 2>/dev/null ||
  fail "lib/tmpfiles.d/brambleholt.conf does not make the server's folder"
grep -qx 'BBSTYPE SERVER' "$root/share/brambleholt/server/doorio.ctl" 2>/dev/null ||
  fail "share/brambleholt/server/doorio.ctl is not a door server's control file"

page=$(MANWIDTH=80 man -M "$root/share/man" 6 brambleholt 2>&1)
[[ $page == *"brambleholt - card-solitaire door"* ]] || fail "man 6 brambleholt: $page"

program="$stage$door"
out=$("$program" --version 2>&1)
[ "$out" = "Brambleholt v$version" ] || fail "--version printed '$out', not 'Brambleholt v$version'"

# Refusals, each in an empty folder with no terminal, as under a BBS with no
# local screen: folder contents | command line | exit code | on standard
# error | in the session log ("none": a bad command line makes no file).
cases=(
  "|/L|104|Configuration file, BH.0, is missing!|logged"
  "doorio.ctl|3 --dropfile=node3/DOOR.SYS|0|Cannot find the drop file|logged"
  "|3 --link=carrier-pigeon|2|Unusable link in --link=carrier-pigeon|none"
)
for row in "${cases[@]}"; do
  IFS='|' read -r files args code said logged <<<"$row"
  folder=$(mktemp -d -p "$stage")
  for f in $files; do cp "$root/share/brambleholt/$f" "$folder/"; done
  # shellcheck disable=SC2086  # the command line is split into its words on purpose
  (cd "$folder" && setsid --wait "$program" $args </dev/null >"$folder/out" 2>"$folder/err")
  got=$?
  [ "$got" = "$code" ] || fail "'$args': exit code $got, expected $code ($(cat "$folder/err"))"
  grep -qF -- "$said" "$folder/err" || fail "'$args': standard error lacks '$said': $(cat "$folder/err")"
  if [ "$logged" = none ]; then
    made=$(find "$folder" -mindepth 1 ! -name out ! -name err)
    [ -z "$made" ] || fail "'$args' made files: $made"
  else
    grep -qF -- "$said" "$folder/BHOLT.LOG" 2>/dev/null || fail "'$args': BHOLT.LOG lacks '$said'"
  fi
done

finish "installed files and program as expected"
