#!/usr/bin/env bash
# `cmake --install` into a staging folder (DESTDIR): every file lands where
# the manual and the README say, `man 6 brambleholt` finds the page, and the
# installed program runs on its own (no file of the build or source tree).
#   install_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$(dirname "$0")/checks.sh"

DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage/install.log" 2>&1 ||
  { cat "$stage/install.log"; echo "FAIL: cmake --install"; exit 1; }

root="$stage/usr"
for file in "${shipped_files[@]}"; do
  [ -f "$root/$file" ] || fail "not installed: $file"
done
for program in bin/brambleholt share/brambleholt/samples/telnet-door.sh; do
  [ -x "$root/$program" ] || fail "$program is not executable"
done
for sample in "$(dirname "$0")"/../../data/samples/*; do
  cmp -s "$sample" "$root/share/brambleholt/samples/$(basename "$sample")" ||
    fail "sample $(basename "$sample") not installed as it ships"
done

# The door server's units start the door installed with them.
for kind in rlogin telnet; do
  unit="$root/lib/systemd/system/brambleholt-$kind@.service"
  grep -qx "ExecStart=/usr/bin/brambleholt --node=auto --link=stdio,$kind" "$unit" 2>/dev/null ||
    fail "brambleholt-$kind@.service does not start /usr/bin/brambleholt: $(grep ExecStart "$unit" 2>&1)"
  [ -f "$root/lib/systemd/system/brambleholt-$kind.socket" ] || fail "not installed: brambleholt-$kind.socket"
done
[ -f "$root/lib/sysusers.d/brambleholt.conf" ] || fail "not installed: lib/sysusers.d/brambleholt.conf"

page=$(MANWIDTH=80 man -M "$root/share/man" 6 brambleholt 2>&1)
[[ $page == *"brambleholt - card-solitaire door"* ]] || fail "man 6 brambleholt: $page"

program="$root/bin/brambleholt"
out=$("$program" --version 2>&1)
[ "$out" = "Brambleholt v$version" ] || fail "--version printed '$out', not 'Brambleholt v$version'"

# Refusals, each in an empty folder with no terminal, as under a BBS with no
# local screen: folder contents | command line | exit code | on standard error.
cases=(
  "|/L|104|Configuration file, BH.0, is missing!"
  "doorio.ctl|3 --dropfile=node3/DOOR.SYS|0|Cannot find the drop file"
  "|3 --link=carrier-pigeon|2|Unusable link in --link=carrier-pigeon"
)
for row in "${cases[@]}"; do
  IFS='|' read -r files args code said <<<"$row"
  folder=$(mktemp -d -p "$stage")
  for f in $files; do cp "$root/share/brambleholt/$f" "$folder/"; done
  # shellcheck disable=SC2086  # the command line is split into its words on purpose
  (cd "$folder" && setsid --wait "$program" $args </dev/null >"$folder/out" 2>"$folder/err")
  got=$?
  [ "$got" = "$code" ] || fail "'$args': exit code $got, expected $code ($(cat "$folder/err"))"
  grep -qF -- "$said" "$folder/err" || fail "'$args': standard error lacks '$said': $(cat "$folder/err")"
  grep -qF -- "$said" "$folder/BHOLT.LOG" 2>/dev/null || fail "'$args': BHOLT.LOG lacks '$said'"
done

finish "installed files and program as expected"
