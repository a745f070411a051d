#!/usr/bin/env bash
# The Debian package CPack builds: what `dpkg-deb -c` lists, a Depends field
# that names the package of every library the program links, and a packaged
# program that runs.
#   package_test.sh BUILD_DIR VERSION
set -uo pipefail
build=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# shellcheck source-path=SCRIPTDIR source=checks.sh
. "$(dirname "$0")/checks.sh"

(cd "$build" && cpack -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; echo "FAIL: cpack"; exit 1; }
debs=("$out"/brambleholt_"$version"_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { ls "$out"; echo "FAIL: no brambleholt_${version}_*.deb"; exit 1; }

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in "${shipped_files[@]/#/./usr/}"; do
  grep -qxF -- "$file" <<<"$listing" || fail "dpkg-deb -c lists no $file"
done
[ "$(dpkg-deb -f "$deb" Package)" = brambleholt ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"

dpkg-deb -x "$deb" "$out/root"
program="$out/root/usr/bin/brambleholt"
depends=$(dpkg-deb -f "$deb" Depends)
# Each library the program names (not those they load in turn), found as
# this machine's loader finds it, belongs to a package that Depends names.
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf lists no library of the program"
resolved=$(ldd "$program")
for library in $needed; do
  path=$(awk -v l="$library" '$1 == l && $2 == "=>" {print $3}' <<<"$resolved")
  [ -n "$path" ] || { fail "$library not found by the loader"; continue; }
  owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null)
  package=${owner%%:*}
  [ -n "$package" ] || { fail "no package owns $path"; continue; }
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "Depends ($depends) does not name $package, which holds $library"
done

[ "$("$program" --version)" = "Brambleholt v$version" ] || fail "the packaged program's --version"

# A service the package holds starts a program the package holds.
for unit in "$out"/root/usr/lib/systemd/system/*.service; do
  [ -e "$unit" ] || continue
  start=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
  grep -qxF -- ".$start" <<<"$listing" || fail "$(basename "$unit") starts $start, which the package does not hold"
done

finish "package as expected: $(basename "$deb"), Depends: $depends"
