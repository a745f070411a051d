#!/usr/bin/env bash
# scripts/install-deps.sh's check, on a machine it only pretends to see:
# dpkg, dpkg-query and apt-get are stand-ins that record what they are
# asked, so apt never runs. With both architectures installed, every
# package is found (no apt at all); a package missing for this machine's
# architecture is installed even where its arm64 copy is there; a fresh
# machine asked to play gets the build-and-play packages only.
#   install_deps_test.sh SOURCE_DIR
set -uo pipefail
script=$1/scripts/install-deps.sh
# shellcheck source-path=SCRIPTDIR source=../packaging/checks.sh
. "$(dirname "$0")/../packaging/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# dpkg: this machine is amd64; arm64 is known when $work/foreign says so.
cat >"$work/bin/dpkg" <<'FAKE'
#!/bin/sh
case $1 in
  --print-architecture) echo amd64 ;;
  --print-foreign-architectures) cat "$FAKE_DIR/foreign" 2>/dev/null ;;
  --add-architecture) echo "$2" >>"$FAKE_DIR/foreign"; echo "add-architecture $2" >>"$FAKE_DIR/calls" ;;
  *) echo "dpkg $*" >>"$FAKE_DIR/calls"; exit 1 ;;
esac
FAKE
# dpkg-query -W -f=FORMAT NAME[:ARCH]: NAME installed for amd64 and arm64,
# unless $work/absent lists "NAME ARCH" or $work/fresh is there.
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/bin/sh
for last; do :; done
name=${last%%:*}
[ "$name" = "$last" ] && qualifier= || qualifier=${last#*:}
[ -e "$FAKE_DIR/fresh" ] && exit 1
found=1
for arch in amd64 arm64; do
  [ -n "$qualifier" ] && [ "$qualifier" != "$arch" ] && continue
  grep -qx "$name $arch" "$FAKE_DIR/absent" 2>/dev/null && continue
  echo "ii $arch"
  found=0
done
exit $found
FAKE
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_DIR/calls"
FAKE
chmod +x "$work/bin/"*

# run PURPOSE: the script with the stand-ins first on the PATH; its calls
# to dpkg and apt-get, one a line, in $work/calls.
run() {
  rm -f "$work/calls"
  FAKE_DIR=$work PATH=$work/bin:/usr/bin:/bin bash "$script" "$@" >"$work/out" 2>&1 ||
    fail "install-deps.sh $*: exit code $?: $(cat "$work/out")"
  calls=$(cat "$work/calls" 2>/dev/null)
}

# Both architectures installed (pkg-config, libgtest-dev, libncurses-dev
# twice): nothing to do, apt not run.
echo arm64 >"$work/foreign"
run ci
[ -z "$calls" ] || fail "everything installed, yet: $calls"

# libncurses-dev there for arm64 only: the native one is installed.
echo "libncurses-dev amd64" >"$work/absent"
run ci
expected="apt-get -o DPkg::Lock::Timeout=600 update -qq
apt-get -o DPkg::Lock::Timeout=600 install -y -qq libncurses-dev"
[ "$calls" = "$expected" ] || fail "libncurses-dev missing for amd64: got
$calls"

# Its arm64 copy missing, the native one there: the arm64 one is installed.
echo "libgtest-dev arm64" >"$work/absent"
run ci
[[ $calls == *"install -y -qq libgtest-dev:arm64" ]] || fail "libgtest-dev:arm64 missing: got
$calls"

# A fresh machine that wants to play: no foreign architecture, and only
# what building and playing need.
rm -f "$work/foreign" "$work/absent"
touch "$work/fresh"
run
expected="apt-get -o DPkg::Lock::Timeout=600 update -qq
apt-get -o DPkg::Lock::Timeout=600 install -y -qq cmake g++ make pkg-config libncurses-dev nettle-dev"
[ "$calls" = "$expected" ] || fail "a fresh machine, play: got
$calls"

# The same machine for CI: arm64 added once, and every list installed.
run ci
[[ $calls == "add-architecture arm64"* ]] || fail "ci on a fresh machine does not add arm64: $calls"
for p in libgtest-dev clang-16 lintian libncurses-dev:arm64 wine zip; do
  [[ $calls == *" $p"* ]] || fail "ci on a fresh machine does not install $p: $calls"
done

finish "install-deps.sh finds each package for its architecture, and installs what a purpose lacks"
