#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, as root:
#   scripts/install-deps.sh [play|ci]
#   play (the default)  building the door and playing it (scripts/play.sh)
#   ci                  everything .ci/run needs: the tests under both
#                       compilers, the Debian and arm64 packages, the
#                       Windows door under Wine, and the browser test's
#                       Node.js module (npm ci in tests/browser)
# Each package is checked for the architecture it is needed for (a name
# alone: this machine's, or an architecture-independent package), so the
# arm64 copies of multiarch packages do not hide a missing native one or
# stand for it. apt runs only when something is missing, and waits for
# another apt's lock instead of failing.
set -euo pipefail

# One list per purpose; a purpose installs the lists it names below.
# Nettle: the WebSocket handshake's SHA-1.
play=(cmake g++ make pkg-config libncurses-dev nettle-dev)
tests=(
  libgtest-dev
  libvterm-dev
  inetutils-telnet
  rsh-redone-client
  systemd
  clang
  libclang-rt-14-dev
  clang-16
  libclang-rt-16-dev
  man-db
  socat
  # The web caller's test and benchmark (tests/browser): headless Chromium
  # and Debian's xterm.js, which the door serves to the page; the test's
  # Node.js module comes from tests/browser/package-lock.json (below).
  chromium
  libjs-xterm
  node-xterm
)
# The Debian package (scripts/package.sh).
package=(dpkg-dev debhelper lintian logrotate)
# Its arm64 build, run under qemu-user (scripts/arm64-test.sh): the cross
# toolchain and the arm64 libraries of multiarch.
arm64=(
  crossbuild-essential-arm64
  qemu-user
  pkg-config:arm64
  libstdc++6:arm64
  libncurses-dev:arm64
  nettle-dev:arm64
  libgtest-dev:arm64
)
# The Windows door (scripts/test-windows.sh): the cross compiler, Wine, zip.
windows=(g++-mingw-w64-x86-64-posix wine wine64 zip)

purpose=${1:-play}
case $purpose in
  play) need=("${play[@]}") ;;
  ci) need=("${play[@]}" "${tests[@]}" "${package[@]}" "${arm64[@]}" "${windows[@]}") ;;
  *)
    echo "usage: install-deps.sh [play|ci]" >&2
    exit 2
    ;;
esac

native=$(dpkg --print-architecture)
# installed NAME[:ARCH]: the package is installed for ARCH (default: this
# machine's), or for all architectures.
installed() {
  local name=${1%%:*} arch=$native
  [ "$name" = "$1" ] || arch=${1#*:}
  local found
  found=$(dpkg-query -W -f='${db:Status-Abbrev}${Architecture}\n' "$name" 2>/dev/null) || return 1
  grep -qE "^ii ($arch|all)\$" <<<"$found"
}

stale=no
for p in "${need[@]}"; do
  if [[ $p == *:* ]] && ! dpkg --print-foreign-architectures | grep -qx "${p#*:}"; then
    # The foreign packages come from the same mirror once dpkg knows the architecture.
    dpkg --add-architecture "${p#*:}"
    stale=yes
  fi
done
missing=()
for p in "${need[@]}"; do
  installed "$p" || missing+=("$p")
done
# The browser test's driver (playwright-core, which brings no browser of its
# own), with the machine's Node.js and npm; without them the test says it
# is skipped.
browser_modules() {
  [ "$purpose" = ci ] && command -v npm >/dev/null 2>&1 || return 0
  local dir
  dir="$(dirname "$0")/../tests/browser"
  [ -d "$dir/node_modules/playwright-core" ] || npm ci --prefix "$dir" --no-audit --no-fund --loglevel=error
}
if [ ${#missing[@]} -eq 0 ] && [ "$stale" = no ]; then
  browser_modules
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
lock_wait=(-o DPkg::Lock::Timeout=600)
# apt-get update gives up at once on the lists' lock (exit 100) while
# another apt holds it: it is tried again, every 10 s for as long as the
# lock timeout; any other failure ends here.
said=$(mktemp)
trap 'rm -f "$said"' EXIT
for try in $(seq 60); do
  apt-get "${lock_wait[@]}" update -qq 2>"$said" && break
  code=$?
  cat "$said" >&2
  grep -q 'Could not get lock' "$said" && [ "$try" -lt 60 ] || exit "$code"
  echo "install-deps.sh: another apt holds its lock; trying again in 10 s" >&2
  sleep 10
done
[ ${#missing[@]} -eq 0 ] || apt-get "${lock_wait[@]}" install -y -qq "${missing[@]}"
browser_modules
