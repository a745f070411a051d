#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need.
set -euo pipefail
need=(
  cmake
  g++
  make
  pkg-config
  libgtest-dev
  libncurses-dev
  libvterm-dev
  inetutils-telnet
  rsh-redone-client
  systemd
  clang
  libclang-rt-14-dev
  clang-16
  libclang-rt-16-dev
  man-db
  dpkg-dev
  socat
  # The Debian package (scripts/package.sh) and its arm64 build, run under
  # qemu-user (scripts/arm64-test.sh): the cross toolchain and the arm64
  # libraries of multiarch.
  debhelper
  lintian
  logrotate
  crossbuild-essential-arm64
  qemu-user
  pkg-config:arm64
  libstdc++6:arm64
  libncurses-dev:arm64
  libgtest-dev:arm64
  # The Windows door (scripts/test-windows.sh): the cross compiler, Wine, zip.
  g++-mingw-w64-x86-64-posix
  wine
  wine64
  zip
)
updated=no
# The arm64 packages come from the same mirror once dpkg knows the architecture.
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  dpkg --add-architecture arm64
  updated=stale
fi
missing=()
for p in "${need[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$updated" = stale ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || apt-get install -y -qq "${missing[@]}"
fi
